#pragma once
#include <cstdint>
#include <string>

struct sqlite3;

namespace engine {

// The table a preference store keeps, and the checks that tell a store of ours from a damaged one
// and from another program's database.
class StoreSchema {
public:
    // "DHLP": marks a file as this game's preference store.
    static constexpr std::int64_t kApplicationId = 0x44484C50;
    // The value column has no declared type, so SQLite keeps each value exactly as bound: ints as
    // integers, strings as text, floats as the integer of their 32 bits (a REAL would turn NaN into
    // NULL and could lose the sign of -0.0). `sum` holds each row's RowSum.
    static const char* const kTable;
    // Stores written before rows carried checksums; they gain them when opened.
    static const char* const kTableWithoutSums;
    // The condition that picks the rows failing their checksum.
    static const char* const kBadRows;

    enum class Verdict {
        Ok,          // a store of ours (made now if the file was new), open for writing
        ReadOnly,    // a store of ours that this process may not write
        Damaged,     // ours, or at a path only we write, and unusable as it is
        Foreign,     // another program's database
        Unavailable, // could not be opened or read just now; nothing is known about it
    };

    // Opens the file and decides what it is. Nothing is written before that is known, so a file
    // that is not ours stays byte for byte as it was (closing skips the checkpoint as well). A new
    // file gets its table inside one write transaction that looks again, under the lock, at what
    // is there, so that another process making the same store at the same moment is not mistaken
    // for a stranger. `db` is set whenever SQLite opened the file, whatever the verdict.
    static Verdict Open(const std::string& path, sqlite3*& db, std::string& reason);
    // Looks at a file without a lock, a side file or a write: Foreign when it is plainly another
    // program's database, else Ok (which promises nothing: Open decides).
    static Verdict Probe(const std::string& path, std::string& reason);

    // Runs a statement that yields at most one row and hands over its first column.
    static int QueryOne(sqlite3* db, const char* sql, std::int64_t* number, std::string* text, bool* found = nullptr);
    // The CREATE statement of the prefs table, empty when there is none.
    static std::string TableSql(sqlite3* db);
    static bool IsDamage(int rc);
};

} // namespace engine
