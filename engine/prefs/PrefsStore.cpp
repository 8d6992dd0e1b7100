#include "engine/prefs/PrefsStore.h"

#include "engine/core/Debug.h"
#include "engine/prefs/StoreFiles.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

// "DHLP": marks a file as this game's preference store.
constexpr std::int64_t kApplicationId = 0x44484C50;

// The value column has no declared type, so SQLite keeps each value exactly as bound: ints as
// integers, strings as text, floats as the integer of their 32 bits (a REAL would turn NaN into NULL
// and could lose the sign of -0.0). SQLite checks the file's structure, not the values in it: `sum`
// holds a checksum of each row's key, kind and value, so that a flipped byte cannot change a value
// unnoticed.
constexpr const char* kSchema = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                                "value NOT NULL, sum INTEGER) WITHOUT ROWID";
// Stores written before rows carried checksums; they gain them when opened.
constexpr const char* kSchemaWithoutSums =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kAddSums = "ALTER TABLE prefs ADD COLUMN sum INTEGER; "
                                 "UPDATE prefs SET sum = prefs_sum(key, kind, value);";
constexpr const char* kBadRows = "sum IS NOT prefs_sum(key, kind, value)";

// Only another process holding the file could make us wait; the frame must not stall for long.
constexpr int kBusyTimeoutMs = 100;

int KindCode(PrefKind kind) { return static_cast<int>(kind); }

int ColumnTypeOf(PrefKind kind) { return kind == PrefKind::String ? SQLITE_TEXT : SQLITE_INTEGER; }

std::string ColumnString(sqlite3_stmt* stmt, int column)
{
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

float FloatFromBits(std::int64_t bits) { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }

std::string FloatText(float value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool IsDamage(int rc)
{
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// FNV-1a over the row's fields, each with its type and length: any single changed byte changes it.
class RowSum {
public:
    void Bytes(const void* data, std::size_t size)
    {
        auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 0x100000001b3ull;
        }
    }
    void Number(std::uint64_t n)
    {
        unsigned char le[8];
        for (int i = 0; i < 8; ++i)
            le[i] = static_cast<unsigned char>(n >> (8 * i));
        Bytes(le, sizeof le);
    }
    void Field(sqlite3_value* value)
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
            auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
            Number(size);
            if (data)
                Bytes(data, size);
            break;
        }
        default: break;
        }
    }
    std::int64_t result() const { return std::bit_cast<std::int64_t>(hash); }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

void RowSumFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    RowSum sum;
    for (int i = 0; i < count; ++i)
        sum.Field(values[i]);
    sqlite3_result_int64(context, sum.result());
}

bool RegisterRowSum(sqlite3* db)
{
    return sqlite3_create_function_v2(db, "prefs_sum", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      RowSumFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs a statement that yields at most one row and hands over its first column.
int QueryOne(sqlite3* db, const char* sql, std::int64_t* number, std::string* text, bool* found = nullptr)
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

enum class Verdict { Ok, ReadOnly, Corrupt, Unavailable };

Verdict Failed(int rc, sqlite3* db, std::string& reason)
{
    reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return IsDamage(rc) ? Verdict::Corrupt : Verdict::Unavailable;
}

// Opens the file and decides whether it is a store of ours. Nothing is written before that is known,
// so a file that is not ours stays byte for byte as it was (closing skips the checkpoint as well).
Verdict OpenAndCheck(const std::string& path, sqlite3*& out, std::string& reason)
{
    bool needsSums = false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    out = db;
    if (rc != SQLITE_OK)
        return Failed(rc, db, reason);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!RegisterRowSum(db))
        return Failed(SQLITE_ERROR, db, reason);

    std::int64_t applicationId = 0;
    std::int64_t objects = 0;
    if ((rc = QueryOne(db, "PRAGMA application_id", &applicationId, nullptr)) != SQLITE_OK)
        return Failed(rc, db, reason);
    if ((rc = QueryOne(db, "SELECT count(*) FROM sqlite_schema", &objects, nullptr)) != SQLITE_OK)
        return Failed(rc, db, reason);

    bool fresh = objects == 0 && applicationId == 0;
    if (!fresh) {
        if (applicationId != kApplicationId) {
            reason = "not a preference store";
            return Verdict::Corrupt;
        }
        std::string sql;
        bool found = false;
        rc = QueryOne(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", nullptr, &sql,
                      &found);
        if (rc != SQLITE_OK)
            return Failed(rc, db, reason);
        if (!found || (sql != kSchema && sql != kSchemaWithoutSums)) {
            reason = "unexpected schema";
            return Verdict::Corrupt;
        }
        needsSums = sql == kSchemaWithoutSums;
        // A few pages at most, so the full check costs next to nothing; the quick one misses keys out of
        // order, after which a key just written may not be found again.
        std::string check;
        if ((rc = QueryOne(db, "PRAGMA integrity_check(1)", nullptr, &check)) != SQLITE_OK)
            return Failed(rc, db, reason);
        if (check != "ok") {
            reason = check;
            return Verdict::Corrupt;
        }
    }

    if (sqlite3_db_readonly(db, "main") == 1) {
        reason = "read-only";
        return Verdict::ReadOnly;
    }

    // WAL with synchronous=NORMAL: a commit is a single append to the WAL before the call returns, so
    // it survives the process dying at any point; only a power loss can take the latest commits, and
    // Save() covers that.
    std::string mode;
    if ((rc = QueryOne(db, "PRAGMA journal_mode = WAL", nullptr, &mode)) != SQLITE_OK)
        return Failed(rc, db, reason);
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Failed(rc, db, reason);
    std::string setUp;
    if (fresh)
        setUp = std::string("BEGIN IMMEDIATE; ") + kSchema + "; PRAGMA application_id = " +
                std::to_string(kApplicationId) + "; COMMIT;";
    else if (needsSums)
        setUp = std::string("BEGIN IMMEDIATE; ") + kAddSums + " COMMIT;";
    if (!setUp.empty()) {
        if ((rc = sqlite3_exec(db, setUp.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            Verdict verdict = Failed(rc, db, reason);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return verdict;
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Verdict::Ok;
}

const std::string kMemoryPath = ":memory:";
const std::string kInMemoryNote = "keeping preferences in memory for this session";

} // namespace

PrefsStore::PrefsStore(std::string path) : storePath(std::move(path)) {}

PrefsStore::~PrefsStore() { Close(); }

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path)
{
    std::unique_ptr<PrefsStore> store(new PrefsStore(path));
    if (path == kMemoryPath)
        store->StartInMemory(nullptr);
    else
        store->OpenFileStore();
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenNamed(const std::string& path, std::string& error)
{
    // Somebody's mistyped path must not cost them their file: only SQLite files are ever moved aside.
    if (path != kMemoryPath && StoreFiles::IsForeignFile(path)) {
        error = path + " is not a preference store (not a SQLite database); left it as it is";
        return nullptr;
    }
    return Open(path);
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() { return Open(kMemoryPath); }

std::string PrefsStore::DefaultPath()
{
    fs::path base;
    // Relative values are to be ignored, as the XDG base directory rules say.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        std::error_code noCwd;
        base = home && home[0] ? fs::path(home) / ".local" / "share" : fs::current_path(noCwd);
    }
    fs::path folder = base / "downhill";
    std::error_code ignored; // a folder that cannot be made shows up when the store is opened
    fs::create_directories(folder, ignored);
    return (folder / "prefs.sqlite").string();
}

void PrefsStore::OpenFileStore()
{
    auto fallBack = [this](const std::string& line, sqlite3* seed = nullptr) {
        StartInMemory(seed);
        Report(false, line);
        if (seed)
            DropDamagedRows();
    };

    std::error_code ec;
    fs::path parent = fs::path(storePath).parent_path();
    if (storePath.empty()) {
        fallBack("Preferences: no store path given; " + kInMemoryNote);
        return;
    }
    if (!parent.empty() && !fs::is_directory(parent, ec) && !fs::create_directories(parent, ec)) {
        fallBack("Preferences: cannot create the folder of " + storePath + " (" + ec.message() + "); " +
                 kInMemoryNote);
        return;
    }
    // SQLite would open a device or a pipe as well, never save to it and leave a journal beside it.
    if (std::string what = StoreFiles::NotRegular(storePath); !what.empty()) {
        fallBack("Preferences: " + storePath + " is " + what + ", not a regular file; " + kInMemoryNote);
        return;
    }

    std::string reason;
    sqlite3* handle = nullptr;
    Verdict verdict = OpenAndCheck(storePath, handle, reason);
    if (verdict == Verdict::Ok) {
        db = handle;
        persistent = Prepare();
        if (!persistent) {
            std::string error = sqlite3_errmsg(db);
            Close();
            fallBack("Preferences: cannot use " + storePath + " (" + error + "); " + kInMemoryNote);
            return;
        }
        DropDamagedRows();
        return;
    }
    if (verdict == Verdict::ReadOnly) {
        // Keep what is saved readable; the changes of this session cannot reach the file.
        fallBack("Preferences: " + storePath + " is read-only; changes stay in memory for this session", handle);
        sqlite3_close_v2(handle);
        return;
    }
    sqlite3_close_v2(handle);
    if (verdict == Verdict::Unavailable) {
        fallBack("Preferences: cannot open " + storePath + " (" + reason + "); " + kInMemoryNote);
        return;
    }

    std::string aside;
    std::string error;
    std::string damaged = "Preferences: " + storePath + " is not a readable store (" + reason + ")";
    if (!StoreFiles::MoveAside(storePath, aside, error)) {
        fallBack(damaged + " and could not be moved aside (" + error + "); " + kInMemoryNote);
        return;
    }
    std::string again;
    handle = nullptr;
    if (OpenAndCheck(storePath, handle, again) == Verdict::Ok) {
        db = handle;
        persistent = Prepare();
    } else {
        sqlite3_close_v2(handle);
    }
    if (persistent) {
        Report(false, damaged + "; moved it aside as " + aside + " and started a fresh store");
    } else {
        Close();
        fallBack(damaged + "; moved it aside as " + aside + " but could not start a fresh store; " + kInMemoryNote);
    }
}

bool PrefsStore::StartInMemory(sqlite3* seed)
{
    Close();
    persistent = false;
    if (sqlite3_open_v2(kMemoryPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr; // reads give defaults, writes are dropped
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    RegisterRowSum(db);

    // Rows are copied one by one rather than as pages: a page copy would carry the file's header along,
    // and a header that marks the file read-only would make the copy read-only as well.
    bool copied = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (seed && copied)
        copied = CopyRows(seed, db);
    if (!Prepare()) {
        Close();
        return false;
    }
    return copied || !seed;
}

bool PrefsStore::CopyRows(sqlite3* from, sqlite3* to)
{
    // A store from before checksums gets them now; one with them keeps its own, so that a damaged row
    // is still found in the copy.
    std::string sql;
    if (QueryOne(from, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", nullptr, &sql) !=
        SQLITE_OK)
        return false;
    const char* select = sql == kSchemaWithoutSums ? "SELECT key, kind, value, prefs_sum(key, kind, value) FROM prefs"
                                                   : "SELECT key, kind, value, sum FROM prefs";
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    bool ok = sqlite3_prepare_v2(from, select, -1, &read, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(to, "INSERT OR REPLACE INTO prefs(key, kind, value, sum) VALUES(?1, ?2, ?3, ?4)", -1,
                                 &write, nullptr) == SQLITE_OK &&
              sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    int rc = SQLITE_OK;
    while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
        for (int column = 0; column < 4; ++column)
            sqlite3_bind_value(write, column + 1, sqlite3_column_value(read, column));
        // A row the schema refuses (a NULL where none belongs) is left out.
        sqlite3_step(write);
        sqlite3_reset(write);
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_exec(to, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    return ok;
}

bool PrefsStore::Prepare()
{
    auto prepare = [this](const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
    };
    return prepare("SELECT kind, value FROM prefs WHERE key = ?1", getStmt) &&
           prepare("SELECT 1 FROM prefs WHERE key = ?1", hasStmt) &&
           prepare("INSERT INTO prefs(key, kind, value, sum) VALUES(?1, ?2, ?3, prefs_sum(?1, ?2, ?3)) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value, sum = excluded.sum",
                   setStmt) &&
           prepare("DELETE FROM prefs WHERE key = ?1", deleteStmt) &&
           prepare("SELECT key, kind, value FROM prefs ORDER BY key", dumpStmt);
}

void PrefsStore::Finalize()
{
    for (sqlite3_stmt** stmt : {&getStmt, &hasStmt, &setStmt, &deleteStmt, &dumpStmt}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

void PrefsStore::Close()
{
    Finalize();
    sqlite3_close_v2(db);
    db = nullptr;
}

void PrefsStore::Report(bool error, const std::string& line)
{
    problem = line;
    if (error)
        Debug::LogError(line);
    else
        Debug::LogWarning(line);
}

// Key text fit for one log line: control bytes escaped, long keys cut.
std::string PrefsStore::Printable(const std::string& key)
{
    std::string out;
    for (unsigned char c : key.substr(0, 40)) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return key.size() > 40 ? out + "..." : out;
}

void PrefsStore::DropDamagedRows()
{
    if (!db)
        return;
    std::vector<std::string> keys;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, (std::string("SELECT key FROM prefs WHERE ") + kBadRows).c_str(), -1, &stmt, nullptr) !=
        SQLITE_OK)
        return;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        keys.push_back(ColumnString(stmt, 0));
    sqlite3_finalize(stmt);
    if (keys.empty())
        return;

    std::string names;
    for (std::size_t i = 0; i < keys.size() && i < 10; ++i)
        names += (i ? ", \"" : "\"") + Printable(keys[i]) + "\"";
    if (keys.size() > 10)
        names += " and " + std::to_string(keys.size() - 10) + " more";
    // The file as it was goes aside first, so that nothing is lost for good even if the check is wrong.
    std::string aside;
    std::string error;
    std::string copied = StoreFiles::CopyAside(storePath, aside, error) ? "copied the file as it was to " + aside
                                                                        : "could not copy the file aside (" + error + ")";
    std::string drop = std::string("DELETE FROM prefs WHERE ") + kBadRows;
    bool dropped = sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    Report(false, "Preferences: " + std::to_string(keys.size()) + (keys.size() == 1 ? " value" : " values") + " in " +
                      storePath + " failed the check (" + names + "); " + copied + "; " +
                      (keys.size() == 1 ? "it reads as missing" : "they read as missing") +
                      (dropped ? "" : " for this session"));
    if (!dropped && persistent) {
        // The file cannot be written now: go on in memory without the damaged rows.
        sqlite3* file = db;
        Finalize();
        db = nullptr;
        StartInMemory(file);
        sqlite3_close_v2(file);
        if (db)
            sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr);
    }
}

bool PrefsStore::Find(const std::string& key, PrefKind kind)
{
    if (!getStmt)
        return false;
    sqlite3_bind_text64(getStmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(getStmt);
    if (rc == SQLITE_ROW && sqlite3_column_int(getStmt, 0) == KindCode(kind) &&
        sqlite3_column_type(getStmt, 1) == ColumnTypeOf(kind))
        return true;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        ReadFailed(rc);
    sqlite3_reset(getStmt);
    return false;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue)
{
    if (!Find(key, PrefKind::Int))
        return defaultValue;
    int value = static_cast<int>(sqlite3_column_int64(getStmt, 1));
    sqlite3_reset(getStmt);
    return value;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue)
{
    if (!Find(key, PrefKind::Float))
        return defaultValue;
    float value = FloatFromBits(sqlite3_column_int64(getStmt, 1));
    sqlite3_reset(getStmt);
    return value;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue)
{
    if (!Find(key, PrefKind::String))
        return defaultValue;
    std::string value = ColumnString(getStmt, 1);
    sqlite3_reset(getStmt);
    return value;
}

bool PrefsStore::HasKey(const std::string& key)
{
    if (!hasStmt)
        return false;
    sqlite3_bind_text64(hasStmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(hasStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        ReadFailed(rc);
    sqlite3_reset(hasStmt);
    return rc == SQLITE_ROW;
}

void PrefsStore::SetInt(const std::string& key, int value) { Write(WriteOp::Set, key, PrefKind::Int, value, nullptr); }

void PrefsStore::SetFloat(const std::string& key, float value)
{
    Write(WriteOp::Set, key, PrefKind::Float, std::bit_cast<std::uint32_t>(value), nullptr);
}

void PrefsStore::SetString(const std::string& key, const std::string& value)
{
    Write(WriteOp::Set, key, PrefKind::String, 0, &value);
}

void PrefsStore::DeleteKey(const std::string& key) { Write(WriteOp::Delete, key, PrefKind::Int, 0, nullptr); }

int PrefsStore::RunWrite(WriteOp op, const std::string& key, PrefKind kind, std::int64_t number,
                         const std::string* text)
{
    sqlite3_stmt* stmt = op == WriteOp::Set ? setStmt : deleteStmt;
    if (!stmt)
        return SQLITE_MISUSE;
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (op == WriteOp::Set) {
        sqlite3_bind_int(stmt, 2, KindCode(kind));
        if (text)
            sqlite3_bind_text64(stmt, 3, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            sqlite3_bind_int64(stmt, 3, number);
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

void PrefsStore::Write(WriteOp op, const std::string& key, PrefKind kind, std::int64_t number, const std::string* text)
{
    if (!db)
        return;
    int rc = RunWrite(op, key, kind, number, text);
    if (rc == SQLITE_DONE)
        return;
    std::string line = "Preferences: writing \"" + Printable(key) + "\" to " + storePath + " failed (" + sqlite3_errmsg(db) + ")";
    if (persistent) {
        // Carry on in memory with everything stored so far: the game stays consistent for the rest of
        // the session, the file keeps its last good state, and a full disk is not reported every frame.
        sqlite3* file = db;
        Finalize();
        db = nullptr;
        bool copied = StartInMemory(file);
        sqlite3_close_v2(file);
        RunWrite(op, key, kind, number, text);
        line += copied ? "; " + kInMemoryNote : "; the saved values could not be kept; " + kInMemoryNote;
    }
    Report(true, line);
}

void PrefsStore::ReadFailed(int rc)
{
    if (readErrorLogged)
        return;
    readErrorLogged = true;
    Report(true, "Preferences: reading " + storePath + " failed (" + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) +
                    "); missing values read as their defaults");
}

bool PrefsStore::Save()
{
    if (!db || !persistent)
        return false;
    // Every commit is already in the WAL. With synchronous=NORMAL a checkpoint fsyncs the WAL first,
    // copies it into the database file and fsyncs that, so once it returns all writes so far are on
    // stable storage. FULL (unlike PASSIVE) waits out a writer instead of stopping early; it needs no
    // more than that, as nothing else reads the file.
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Report(true, "Preferences: saving " + storePath + " failed (" + sqlite3_errmsg(db) + ")");
        return false;
    }
    // The file's own directory entry is not fsynced by SQLite; once per store is enough.
    if (!directorySynced)
        directorySynced = StoreFiles::SyncDirectoryOf(storePath);
    return true;
}

std::vector<PrefEntry> PrefsStore::Dump()
{
    std::vector<PrefEntry> entries;
    if (!dumpStmt)
        return entries;
    int rc;
    while ((rc = sqlite3_step(dumpStmt)) == SQLITE_ROW) {
        PrefEntry entry {ColumnString(dumpStmt, 0), PrefKind::Int, {}};
        int code = sqlite3_column_int(dumpStmt, 1);
        if (code < KindCode(PrefKind::Int) || code > KindCode(PrefKind::String))
            continue;
        entry.kind = static_cast<PrefKind>(code);
        if (sqlite3_column_type(dumpStmt, 2) != ColumnTypeOf(entry.kind))
            continue;
        switch (entry.kind) {
        case PrefKind::Int: entry.text = std::to_string(static_cast<int>(sqlite3_column_int64(dumpStmt, 2))); break;
        case PrefKind::Float: entry.text = FloatText(FloatFromBits(sqlite3_column_int64(dumpStmt, 2))); break;
        case PrefKind::String: entry.text = ColumnString(dumpStmt, 2); break;
        }
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE)
        ReadFailed(rc);
    sqlite3_reset(dumpStmt);
    return entries;
}

} // namespace engine
