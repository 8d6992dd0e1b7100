#pragma once
#include <cstddef>
#include <cstdint>

struct sqlite3;
struct sqlite3_value;

namespace engine {

// FNV-1a over a row's fields, each with its type and length: any single changed byte changes it.
// SQLite checks a file's structure, not the values in it; this sum is what lets the store see a
// flipped byte inside a key or a value.
class RowSum {
public:
    void Bytes(const void* data, std::size_t size);
    void Number(std::uint64_t n);
    void Field(sqlite3_value* value);
    std::int64_t result() const;

    // Makes prefs_sum(key, kind, value) known to the connection.
    static bool Register(sqlite3* db);

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

} // namespace engine
