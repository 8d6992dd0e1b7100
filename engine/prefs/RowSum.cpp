/*
 * Computes a 64-bit FNV-1a sum over SQL values and offers it to SQL as prefs_sum. Field feeds a
 * value's type and content through Number and Bytes into one running hash, so the order of calls
 * matters.
 */
#include "engine/prefs/RowSum.h"

#include <sqlite3.h>

#include <bit>

namespace engine {

void RowSum::Bytes(const void* data, std::size_t size)
{
    auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
}

void RowSum::Number(std::uint64_t n)
{
    // A fixed byte order gives the same sum on any machine.
    unsigned char le[8];
    for (int i = 0; i < 8; ++i)
        le[i] = static_cast<unsigned char>(n >> (8 * i));
    Bytes(le, sizeof le);
}

void RowSum::Field(sqlite3_value* value)
{
    int type = sqlite3_value_type(value);
    Number(static_cast<std::uint64_t>(type));
    switch (type) {
    case SQLITE_INTEGER: Number(static_cast<std::uint64_t>(sqlite3_value_int64(value))); break;
    case SQLITE_FLOAT: Number(std::bit_cast<std::uint64_t>(sqlite3_value_double(value))); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value))
                                               : sqlite3_value_blob(value);
        // Asked for after the text call, which may convert the value to UTF-8 and so change its
        // byte count.
        auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
        // The length keeps neighbouring fields apart: "ab","c" and "a","bc" feed different bytes.
        Number(size);
        if (data)
            Bytes(data, size);
        break;
    }
    default: break;
    }
}

// SQLite integers are signed, so the bits are kept and only their type changes.
std::int64_t RowSum::result() const { return std::bit_cast<std::int64_t>(hash); }

namespace {

void RowSumFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    RowSum sum;
    for (int i = 0; i < count; ++i)
        sum.Field(values[i]);
    sqlite3_result_int64(context, sum.result());
}

} // namespace

bool RowSum::Register(sqlite3* db)
{
    return sqlite3_create_function_v2(db, "prefs_sum", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      RowSumFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace engine
