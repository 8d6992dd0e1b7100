#include "engine/prefs/PrefsStore.h"

#include "engine/core/Debug.h"

#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

// "DHLP": marks a file as this game's preference store.
constexpr std::int64_t kApplicationId = 0x44484C50;

// The value column has no declared type, so SQLite keeps each value exactly as bound: ints as
// integers, strings as text, floats as the integer of their 32 bits (a REAL would turn NaN into NULL
// and could lose the sign of -0.0).
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";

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
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    out = db;
    if (rc != SQLITE_OK)
        return Failed(rc, db, reason);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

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
        if (!found || sql != kSchema) {
            reason = "unexpected schema";
            return Verdict::Corrupt;
        }
        // A few pages at most, so checking every one of them costs next to nothing.
        std::string check;
        if ((rc = QueryOne(db, "PRAGMA quick_check(1)", nullptr, &check)) != SQLITE_OK)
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
    if (fresh) {
        std::string create = std::string("BEGIN IMMEDIATE; ") + kSchema + "; PRAGMA application_id = " +
                             std::to_string(kApplicationId) + "; COMMIT;";
        if ((rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            Verdict verdict = Failed(rc, db, reason);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return verdict;
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Verdict::Ok;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool EmptyFile(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

// Never replaces an existing file.
bool MoveNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name as well.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

std::string Timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// The side files that carry data go with the damaged file under the new name, so that it can still be
// opened as it was; they go first, since a WAL left behind would be replayed into the fresh store.
// Empty side files and the shared-memory index (which holds nothing that is not in the WAL) are
// simply removed.
bool MoveAside(const std::string& path, std::string& aside, std::string& error)
{
    static constexpr const char* kMoved[] = {"-wal", "-journal"};
    std::string base = path + ".corrupt-" + Timestamp();
    aside.clear();
    for (int n = 1; n < 1000 && aside.empty(); ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = Exists(candidate) || Exists(candidate + "-shm");
        for (const char* suffix : kMoved)
            taken = taken || Exists(candidate + suffix);
        if (!taken)
            aside = candidate;
    }
    if (aside.empty()) {
        error = "no free name";
        return false;
    }

    std::vector<const char*> moved;
    auto undo = [&] {
        error = std::strerror(errno);
        for (const char* suffix : moved)
            MoveNoReplace(aside + suffix, path + suffix);
    };
    for (const char* suffix : kMoved) {
        std::string side = path + suffix;
        if (!Exists(side))
            continue;
        if (EmptyFile(side)) {
            ::unlink(side.c_str()); // nothing in it; opening the file may just have made it
            continue;
        }
        if (!MoveNoReplace(side, aside + suffix)) {
            undo();
            return false;
        }
        moved.push_back(suffix);
    }
    if (!MoveNoReplace(path, aside)) {
        undo();
        return false;
    }
    ::unlink((path + "-shm").c_str());
    return true;
}

bool SyncDirectoryOf(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty())
        parent = ".";
    int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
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
        Debug::LogWarning(line);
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
        }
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
    if (!MoveAside(storePath, aside, error)) {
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
        Debug::LogWarning(damaged + "; moved it aside as " + aside + " and started a fresh store");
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

    bool copied = false;
    if (seed) {
        // An in-memory copy must use the page size of its source.
        std::int64_t pageSize = 0;
        if (QueryOne(seed, "PRAGMA page_size", &pageSize, nullptr) == SQLITE_OK && pageSize > 0)
            sqlite3_exec(db, ("PRAGMA page_size = " + std::to_string(pageSize)).c_str(), nullptr, nullptr, nullptr);
        if (sqlite3_backup* backup = sqlite3_backup_init(db, "main", seed, "main")) {
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
        }
    }
    if (!copied) {
        sqlite3_exec(db, "DROP TABLE IF EXISTS prefs", nullptr, nullptr, nullptr);
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (!Prepare()) {
        Close();
        return false;
    }
    return copied || !seed;
}

bool PrefsStore::Prepare()
{
    auto prepare = [this](const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
    };
    return prepare("SELECT kind, value FROM prefs WHERE key = ?1", getStmt) &&
           prepare("SELECT 1 FROM prefs WHERE key = ?1", hasStmt) &&
           prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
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
    std::string line = "Preferences: writing \"" + key + "\" to " + storePath + " failed (" + sqlite3_errmsg(db) + ")";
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
    Debug::LogError(line);
}

void PrefsStore::ReadFailed(int rc)
{
    if (readErrorLogged)
        return;
    readErrorLogged = true;
    Debug::LogError("Preferences: reading " + storePath + " failed (" + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) +
                    "); missing values read as their defaults");
}

void PrefsStore::Save()
{
    if (!db || !persistent)
        return;
    // Every commit is already in the WAL. With synchronous=NORMAL a checkpoint fsyncs the WAL first,
    // copies it into the database file and fsyncs that, so once it returns all writes so far are on
    // stable storage. FULL (unlike PASSIVE) waits out a writer instead of stopping early; it needs no
    // more than that, as nothing else reads the file.
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Debug::LogError("Preferences: saving " + storePath + " failed (" + sqlite3_errmsg(db) + ")");
        return;
    }
    // The file's own directory entry is not fsynced by SQLite; once per store is enough.
    if (!directorySynced)
        directorySynced = SyncDirectoryOf(storePath);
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
