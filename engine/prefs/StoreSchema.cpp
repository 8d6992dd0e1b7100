#include "engine/prefs/StoreSchema.h"

#include "engine/core/OutsideText.h"
#include "engine/prefs/RowSum.h"
#include "engine/prefs/StoreFiles.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {

const char* const StoreSchema::kTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                                        "value NOT NULL, sum INTEGER) WITHOUT ROWID";
const char* const StoreSchema::kTableWithoutSums =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";
const char* const StoreSchema::kBadRows = "sum IS NOT prefs_sum(key, kind, value)";

namespace {

using Verdict = StoreSchema::Verdict;

constexpr const char* kAddSums = "ALTER TABLE prefs ADD COLUMN sum INTEGER; "
                                 "UPDATE prefs SET sum = prefs_sum(key, kind, value);";

// Opening happens once, before play: it may wait out another process's write a while longer than a
// frame could.
constexpr int kOpenBusyTimeoutMs = 1000;

std::string ColumnString(sqlite3_stmt* stmt, int column)
{
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

Verdict Failed(int rc, sqlite3* db, std::string& reason)
{
    reason = OutsideText::Printable(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return StoreSchema::IsDamage(rc) ? Verdict::Damaged : Verdict::Unavailable;
}

// What one look at the file found.
struct Look {
    std::int64_t applicationId = 0;
    std::int64_t objects = 0;
    bool hasTable = false;
    std::string tableSql;
};

int Inspect(sqlite3* db, Look& look)
{
    int rc = StoreSchema::QueryOne(db, "PRAGMA application_id", &look.applicationId, nullptr);
    if (rc == SQLITE_OK)
        rc = StoreSchema::QueryOne(db, "SELECT count(*) FROM sqlite_schema", &look.objects, nullptr);
    if (rc == SQLITE_OK)
        rc = StoreSchema::QueryOne(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", nullptr,
                                   &look.tableSql, &look.hasTable);
    return rc;
}

enum class Kind { Fresh, Ours, OursWithoutSums, UnexpectedSchema, NotMarked, Foreign };

Kind Classify(const Look& look)
{
    bool ourTable = look.hasTable &&
                    (look.tableSql == StoreSchema::kTable || look.tableSql == StoreSchema::kTableWithoutSums);
    if (look.applicationId == StoreSchema::kApplicationId) {
        if (!ourTable)
            return Kind::UnexpectedSchema;
        return look.tableSql == StoreSchema::kTable ? Kind::Ours : Kind::OursWithoutSums;
    }
    if (look.applicationId == 0 && look.objects == 0)
        return Kind::Fresh;
    // Our own table under another mark: a store of ours whose header changed.
    return ourTable ? Kind::NotMarked : Kind::Foreign;
}

std::uint32_t BigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

std::string Hex32(std::uint32_t n)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08x", n);
    return buffer;
}

// Header fields that SQLite takes at their word without calling the file damaged: a write version it
// does not know leaves the file read-only, a read version or schema format it does not know leaves it
// unreadable, either for good. Our stores never hold such values, so seeing one means the header changed.
std::string HeaderDamage(const unsigned char* header)
{
    if (header[18] != 1 && header[18] != 2)
        return "write version " + std::to_string(header[18]);
    if (header[19] != 1 && header[19] != 2)
        return "read version " + std::to_string(header[19]);
    std::uint32_t format = BigEndian32(header + 44);
    if (format > 4)
        return "schema format " + std::to_string(format);
    return {};
}

// A consistent look at the file in one read transaction; the structure is checked as well when the
// file is ours.
int Snapshot(sqlite3* db, Look& look, std::string* integrity)
{
    int rc = Exec(db, "BEGIN");
    if (rc != SQLITE_OK)
        return rc;
    rc = Inspect(db, look);
    Kind kind = Classify(look);
    // A few pages at most, so the full check costs next to nothing; the quick one misses keys out of
    // order, after which a key just written may not be found again.
    if (rc == SQLITE_OK && integrity && (kind == Kind::Ours || kind == Kind::OursWithoutSums))
        rc = StoreSchema::QueryOne(db, "PRAGMA integrity_check(1)", nullptr, integrity);
    Exec(db, "COMMIT");
    return rc;
}

// Makes the table of a new file, or adds the checksums to an older store, under the write lock and
// only if that is still what the file needs: another process may have done it since the first look.
Verdict SetUp(sqlite3* db, std::string& reason)
{
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return Failed(rc, db, reason);
    Look look;
    rc = Inspect(db, look);
    std::string sql;
    if (rc == SQLITE_OK) {
        switch (Classify(look)) {
        case Kind::Fresh:
            sql = std::string(StoreSchema::kTable) + "; PRAGMA application_id = " +
                  std::to_string(StoreSchema::kApplicationId) + ";";
            break;
        case Kind::OursWithoutSums: sql = kAddSums; break;
        case Kind::Ours: break;
        case Kind::Foreign:
            Exec(db, "ROLLBACK");
            reason = "not a preference store";
            return Verdict::Foreign;
        case Kind::UnexpectedSchema:
        case Kind::NotMarked:
            Exec(db, "ROLLBACK");
            reason = "unexpected schema";
            return Verdict::Damaged;
        }
    }
    if (rc == SQLITE_OK && !sql.empty())
        rc = Exec(db, sql);
    if (rc == SQLITE_OK)
        rc = Exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        Verdict verdict = Failed(rc, db, reason);
        if (!sqlite3_get_autocommit(db))
            Exec(db, "ROLLBACK");
        return verdict;
    }
    return Verdict::Ok;
}

// file:///absolute/path?immutable=1 with every byte that could mean something in a URI escaped.
std::string ImmutableUri(const std::string& path)
{
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(path, ec).string();
    if (ec)
        absolute = path;
    std::string uri = "file://";
    for (unsigned char c : absolute) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

} // namespace

bool StoreSchema::IsDamage(int rc)
{
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int StoreSchema::QueryOne(sqlite3* db, const char* sql, std::int64_t* number, std::string* text, bool* found)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(stmt);
    if (found)
        *found = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW) {
        if (number)
            *number = sqlite3_column_int64(stmt, 0);
        if (text)
            *text = ColumnString(stmt, 0);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::string StoreSchema::TableSql(sqlite3* db)
{
    std::string sql;
    QueryOne(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", nullptr, &sql);
    return sql;
}

StoreSchema::Verdict StoreSchema::Open(const std::string& path, sqlite3*& out, std::string& reason)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    out = db;
    if (rc != SQLITE_OK)
        return Failed(rc, db, reason);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
    if (!RowSum::Register(db))
        return Failed(SQLITE_ERROR, db, reason);

    unsigned char header[StoreFiles::kHeaderSize];
    if (StoreFiles::ReadHeader(path, header)) {
        if (std::string damage = HeaderDamage(header); !damage.empty()) {
            // Another program's only when SQLite still reads a table of theirs from it; a file it cannot
            // read says nothing of whose it was.
            Look look;
            bool foreign = BigEndian32(header + 68) != kApplicationId && Snapshot(db, look, nullptr) == SQLITE_OK &&
                           Classify(look) == Kind::Foreign;
            reason = foreign ? "not a preference store" : "damaged header: " + damage;
            return foreign ? Verdict::Foreign : Verdict::Damaged;
        }
    }

    Look look;
    std::string integrity;
    if ((rc = Snapshot(db, look, &integrity)) != SQLITE_OK)
        return Failed(rc, db, reason);
    Kind kind = Classify(look);
    switch (kind) {
    case Kind::Foreign: reason = "not a preference store"; return Verdict::Foreign;
    case Kind::NotMarked:
        reason = "damaged header: application id " + Hex32(static_cast<std::uint32_t>(look.applicationId));
        return Verdict::Damaged;
    case Kind::UnexpectedSchema: reason = "unexpected schema"; return Verdict::Damaged;
    case Kind::Ours:
    case Kind::OursWithoutSums:
        if (integrity != "ok") {
            reason = OutsideText::Printable(integrity);
            return Verdict::Damaged;
        }
        break;
    case Kind::Fresh: break;
    }

    if (sqlite3_db_readonly(db, "main") == 1) {
        reason = "read-only";
        return Verdict::ReadOnly;
    }

    // WAL with synchronous=FULL: each commit is on stable storage when the call returns, even when a
    // reader keeps the log from being folded into the database at once. The store folds it in after
    // every commit, so that no log with changes in it is left lying beside the file.
    // Two processes switching a new file to WAL at once: SQLite answers the one that would have to
    // wait for the other's switch with "busy" at once instead of waiting; it tries again.
    std::string mode;
    for (int waited = 0;; ++waited) {
        rc = QueryOne(db, "PRAGMA journal_mode = WAL", nullptr, &mode);
        if ((rc & 0xff) != SQLITE_BUSY || waited >= kOpenBusyTimeoutMs)
            break;
        sqlite3_sleep(1);
    }
    if (rc != SQLITE_OK)
        return Failed(rc, db, reason);
    if (mode != "wal") {
        reason = "cannot keep a write-ahead log beside it";
        return Verdict::Unavailable;
    }
    if ((rc = Exec(db, "PRAGMA synchronous = FULL")) != SQLITE_OK)
        return Failed(rc, db, reason);
    if (kind == Kind::Fresh || kind == Kind::OursWithoutSums) {
        if (Verdict verdict = SetUp(db, reason); verdict != Verdict::Ok)
            return verdict;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Verdict::Ok;
}

StoreSchema::Verdict StoreSchema::Probe(const std::string& path, std::string& reason)
{
    unsigned char header[StoreFiles::kHeaderSize];
    if (StoreFiles::ReadHeader(path, header) && BigEndian32(header + 68) == kApplicationId)
        return Verdict::Ok;
    // Immutable: SQLite takes no lock and opens no side file, so nothing of the file changes.
    sqlite3* db = nullptr;
    Verdict verdict = Verdict::Ok;
    if (sqlite3_open_v2(ImmutableUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        Look look;
        if (Inspect(db, look) == SQLITE_OK && Classify(look) == Kind::Foreign) {
            reason = "not a preference store";
            verdict = Verdict::Foreign;
        }
    }
    sqlite3_close_v2(db);
    return verdict;
}

} // namespace engine
