#include "engine/prefs/PrefsStore.h"

#include "engine/core/Debug.h"
#include "engine/core/OutsideText.h"
#include "engine/prefs/RowSum.h"
#include "engine/prefs/StoreFiles.h"
#include "engine/prefs/StoreSchema.h"
#include "engine/prefs/StoreSync.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;
using Verdict = StoreSchema::Verdict;

// Only another process holding the file could make us wait; the frame must not stall for long.
constexpr int kBusyTimeoutMs = 100;
// At the end of a session nothing else waits: a lock held elsewhere gets a while longer to clear.
constexpr int kCloseBusyTimeoutMs = 1000;
// Keys are cut to this many bytes in a log line.
constexpr std::size_t kShownKeyBytes = 40;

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

std::string ShownKey(const std::string& key) { return OutsideText::Printable(key, kShownKeyBytes); }

// A lock held elsewhere, a full disk or a failing write can all clear while the game goes on; a
// read-only or vanished file, or one that turned out damaged, cannot.
bool CanClear(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
        return true;
    default:
        return false;
    }
}

std::string Changes(std::size_t n) { return n == 1 ? "1 change" : std::to_string(n) + " changes"; }

const std::string kMemoryPath = ":memory:";
const std::string kInMemoryNote = "keeping preferences in memory for this session";

} // namespace

PrefsStore::PrefsStore(std::string path) : storePath(std::move(path)), shownPath(OutsideText::Printable(storePath)) {}

PrefsStore::~PrefsStore() { Close(); }

std::unique_ptr<PrefsStore> PrefsStore::Make(const std::string& path, bool named, std::string& refusal)
{
    std::unique_ptr<PrefsStore> store(new PrefsStore(path));
    if (path == kMemoryPath)
        store->StartInMemory(nullptr);
    else
        store->OpenFileStore(named, refusal);
    if (!refusal.empty())
        return nullptr;
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path)
{
    std::string refusal;
    return Make(path, false, refusal);
}

std::unique_ptr<PrefsStore> PrefsStore::OpenNamed(const std::string& path, std::string& error)
{
    error.clear();
    return Make(path, true, error);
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

void PrefsStore::OpenFileStore(bool named, std::string& refusal)
{
    auto fallBack = [this](const std::string& line, sqlite3* seed = nullptr) {
        StartInMemory(seed);
        Report(false, line);
        if (seed)
            DropDamagedRows();
    };
    // Somebody's mistyped path must not cost them their file: another program's file is left as it is.
    auto refuse = [&](const std::string& what) {
        refusal = shownPath + " is not a preference store (" + what + "); left it as it is";
    };

    std::error_code ec;
    fs::path parent = fs::path(storePath).parent_path();
    if (storePath.empty()) {
        fallBack("Preferences: no store path given; " + kInMemoryNote);
        return;
    }
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        // Another process may be making the same folder at the same moment: what counts is that it is there.
        std::error_code again;
        if (!fs::is_directory(parent, again)) {
            fallBack("Preferences: cannot create the folder of " + shownPath + " (" +
                     OutsideText::Printable(ec ? ec.message() : "it is not a folder") + "); " + kInMemoryNote);
            return;
        }
    }
    // SQLite would open a device or a pipe as well, never save to it and leave a journal beside it.
    if (std::string what = StoreFiles::NotRegular(storePath); !what.empty()) {
        fallBack("Preferences: " + shownPath + " is " + what + ", not a regular file; " + kInMemoryNote);
        return;
    }
    if (named && StoreFiles::IsForeignFile(storePath)) {
        refuse("not a SQLite database");
        return;
    }
    std::string reason;
    if (named && StoreSchema::Probe(storePath, reason) == Verdict::Foreign) {
        refuse("another program's SQLite database");
        return;
    }

    // A file found damaged is moved aside only while it is still the file that was looked at: another
    // process may have put a fresh store in its place meanwhile.
    for (int look = 0; look < 3; ++look) {
        std::string identity = StoreFiles::Identity(storePath);
        StoreFiles::SideFiles sideFiles = StoreFiles::SideFilesOf(storePath);
        sqlite3* handle = nullptr;
        Verdict verdict = StoreSchema::Open(storePath, handle, reason);
        if (verdict == Verdict::Ok) {
            db = handle;
            persistent = Prepare();
            if (!persistent) {
                std::string error = Message();
                CloseDatabase();
                fallBack("Preferences: cannot use " + shownPath + " (" + error + "); " + kInMemoryNote);
                return;
            }
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            Checkpoint(0); // a log left by a session that was killed
            DropDamagedRows();
            return;
        }
        if (verdict == Verdict::ReadOnly) {
            // Keep what is saved readable; the changes of this session cannot reach the file.
            fallBack("Preferences: " + shownPath + " is read-only; changes stay in memory for this session", handle);
            sqlite3_close_v2(handle);
            return;
        }
        sqlite3_close_v2(handle);
        if (verdict == Verdict::Unavailable) {
            fallBack("Preferences: cannot open " + shownPath + " (" + reason + "); " + kInMemoryNote);
            return;
        }
        if (verdict == Verdict::Foreign && named) {
            // Only a log beside an empty-looking file gets this far; reading it made the log's index.
            StoreFiles::RemoveNewSideFiles(storePath, sideFiles);
            refuse("another program's SQLite database");
            return;
        }
        if (identity.empty() || StoreFiles::Identity(storePath) != identity)
            continue;

        std::string aside;
        std::string error;
        std::string damaged = "Preferences: " + shownPath + " is not a readable store (" + reason + ")";
        if (!StoreFiles::MoveAside(storePath, aside, error)) {
            fallBack(damaged + " and could not be moved aside (" + OutsideText::Printable(error) + "); " + kInMemoryNote);
            return;
        }
        std::string shownAside = OutsideText::Printable(aside);
        std::string again;
        handle = nullptr;
        if (StoreSchema::Open(storePath, handle, again) == Verdict::Ok) {
            db = handle;
            persistent = Prepare();
        } else {
            sqlite3_close_v2(handle);
        }
        if (persistent) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            Checkpoint(0);
            Report(false, damaged + "; moved it aside as " + shownAside + " and started a fresh store");
        } else {
            CloseDatabase();
            fallBack(damaged + "; moved it aside as " + shownAside + " but could not start a fresh store; " +
                     kInMemoryNote);
        }
        return;
    }
    fallBack("Preferences: " + shownPath + " kept changing while it was opened; " + kInMemoryNote);
}

bool PrefsStore::StartInMemory(sqlite3* seed)
{
    CloseDatabase();
    persistent = false;
    if (sqlite3_open_v2(kMemoryPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr; // reads give defaults, writes are dropped
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    RowSum::Register(db);

    // Rows are copied one by one rather than as pages: a page copy would carry the file's header along,
    // and a header that marks the file read-only would make the copy read-only as well.
    bool copied = sqlite3_exec(db, StoreSchema::kTable, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (seed && copied)
        copied = CopyRows(seed, db);
    if (!Prepare()) {
        CloseDatabase();
        return false;
    }
    return copied || !seed;
}

bool PrefsStore::CopyRows(sqlite3* from, sqlite3* to)
{
    // A store from before checksums gets them now; one with them keeps its own, so that a damaged row
    // is still found in the copy.
    const char* select = StoreSchema::TableSql(from) == StoreSchema::kTableWithoutSums
                             ? "SELECT key, kind, value, prefs_sum(key, kind, value) FROM prefs"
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

void PrefsStore::CloseDatabase()
{
    Finalize();
    sqlite3_close_v2(db);
    db = nullptr;
}

bool PrefsStore::Close()
{
    if (!db)
        return false;
    bool saved = persistent;
    if (persistent && !pending.empty() && !Flush(kCloseBusyTimeoutMs, "saving")) {
        if (persistent) // still waiting: what could not get there is gone with the session
            Report(true, "Preferences: " + Changes(pending.size()) + " did not reach " + shownPath + " (" + lastFailure +
                             ")");
        saved = false;
    }
    if (persistent && checkpointOwed)
        Checkpoint(kBusyTimeoutMs);
    saved = saved && persistent;
    pending.clear();
    CloseDatabase();
    return saved;
}

void PrefsStore::Report(bool error, const std::string& line)
{
    problem = line;
    if (error)
        Debug::LogError(line);
    else
        Debug::LogWarning(line);
}

std::string PrefsStore::Message() const { return OutsideText::Printable(db ? sqlite3_errmsg(db) : "no database"); }

void PrefsStore::DropDamagedRows()
{
    if (!db)
        return;
    std::vector<std::string> keys;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, (std::string("SELECT key FROM prefs WHERE ") + StoreSchema::kBadRows).c_str(), -1, &stmt,
                           nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        keys.push_back(ColumnString(stmt, 0));
    sqlite3_finalize(stmt);
    if (keys.empty())
        return;

    std::string names;
    for (std::size_t i = 0; i < keys.size() && i < 10; ++i)
        names += (i ? ", \"" : "\"") + ShownKey(keys[i]) + "\"";
    if (keys.size() > 10)
        names += " and " + std::to_string(keys.size() - 10) + " more";
    // The file as it was goes aside first, so that nothing is lost for good even if the check is wrong.
    std::string aside;
    std::string error;
    std::string copied = StoreFiles::CopyAside(storePath, aside, error)
                             ? "copied the file as it was to " + OutsideText::Printable(aside)
                             : "could not copy the file aside (" + OutsideText::Printable(error) + ")";
    Report(false, "Preferences: " + std::to_string(keys.size()) + (keys.size() == 1 ? " value" : " values") + " in " +
                      shownPath + " failed the check (" + names + "); " + copied + "; " +
                      (keys.size() == 1 ? "it reads as missing" : "they read as missing"));
    if (persistent) {
        // Dropped like any other change: one the file cannot take now waits for the next write.
        for (const std::string& key : keys)
            pending[key] = Change {true, PrefKind::Int, 0, {}};
        Flush(kBusyTimeoutMs, "dropping the damaged values from");
    } else {
        std::string drop = std::string("DELETE FROM prefs WHERE ") + StoreSchema::kBadRows;
        sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr);
    }
}

const PrefsStore::Change* PrefsStore::Waiting(const std::string& key) const
{
    if (pending.empty())
        return nullptr;
    auto found = pending.find(key);
    return found == pending.end() ? nullptr : &found->second;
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

int PrefsStore::ClampedInt(const std::string& key, std::int64_t value)
{
    constexpr std::int64_t low = std::numeric_limits<int>::min();
    constexpr std::int64_t high = std::numeric_limits<int>::max();
    if (value >= low && value <= high)
        return static_cast<int>(value);
    int clamped = value < low ? static_cast<int>(low) : static_cast<int>(high);
    if (clampedKeys.insert(key).second)
        Report(false, "Preferences: \"" + ShownKey(key) + "\" in " + shownPath + " holds " + std::to_string(value) +
                          ", more than an int holds; it reads as " + std::to_string(clamped));
    return clamped;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue)
{
    if (const Change* change = Waiting(key))
        return change->erase || change->kind != PrefKind::Int ? defaultValue : static_cast<int>(change->number);
    if (!Find(key, PrefKind::Int))
        return defaultValue;
    std::int64_t value = sqlite3_column_int64(getStmt, 1);
    sqlite3_reset(getStmt);
    return ClampedInt(key, value);
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue)
{
    if (const Change* change = Waiting(key))
        return change->erase || change->kind != PrefKind::Float ? defaultValue : FloatFromBits(change->number);
    if (!Find(key, PrefKind::Float))
        return defaultValue;
    float value = FloatFromBits(sqlite3_column_int64(getStmt, 1));
    sqlite3_reset(getStmt);
    return value;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue)
{
    if (const Change* change = Waiting(key))
        return change->erase || change->kind != PrefKind::String ? defaultValue : change->text;
    if (!Find(key, PrefKind::String))
        return defaultValue;
    std::string value = ColumnString(getStmt, 1);
    sqlite3_reset(getStmt);
    return value;
}

bool PrefsStore::HasKey(const std::string& key)
{
    if (const Change* change = Waiting(key))
        return !change->erase;
    if (!hasStmt)
        return false;
    sqlite3_bind_text64(hasStmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(hasStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        ReadFailed(rc);
    sqlite3_reset(hasStmt);
    return rc == SQLITE_ROW;
}

void PrefsStore::SetInt(const std::string& key, int value) { Write(key, Change {false, PrefKind::Int, value, {}}); }

void PrefsStore::SetFloat(const std::string& key, float value)
{
    Write(key, Change {false, PrefKind::Float, std::bit_cast<std::uint32_t>(value), {}});
}

void PrefsStore::SetString(const std::string& key, const std::string& value)
{
    Write(key, Change {false, PrefKind::String, 0, value});
}

void PrefsStore::DeleteKey(const std::string& key) { Write(key, Change {true, PrefKind::Int, 0, {}}); }

int PrefsStore::RunWrite(const std::string& key, const Change& change)
{
    sqlite3_stmt* stmt = change.erase ? deleteStmt : setStmt;
    if (!stmt)
        return SQLITE_MISUSE;
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (!change.erase) {
        sqlite3_bind_int(stmt, 2, KindCode(change.kind));
        if (change.kind == PrefKind::String)
            sqlite3_bind_text64(stmt, 3, change.text.data(), change.text.size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            sqlite3_bind_int64(stmt, 3, change.number);
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PrefsStore::Write(const std::string& key, Change change)
{
    if (!db)
        return;
    if (!persistent) {
        if (RunWrite(key, change) != SQLITE_OK)
            Report(true, "Preferences: writing \"" + ShownKey(key) + "\" failed (" + Message() + ")");
        return;
    }
    pending[key] = std::move(change);
    // While the file is out of reach, the next writes try it once without waiting: the lock or the
    // disk may have cleared, and a frame must not wait for it each time.
    Flush(stalled ? 0 : kBusyTimeoutMs, "writing \"" + ShownKey(key) + "\" to");
}

int PrefsStore::CommitPending()
{
    if (pending.size() == 1)
        return RunWrite(pending.begin()->first, pending.begin()->second);
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it)
        rc = RunWrite(it->first, it->second);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return rc;
}

bool PrefsStore::Flush(int busyTimeoutMs, const std::string& what)
{
    if (pending.empty())
        return true;
    sqlite3_busy_timeout(db, busyTimeoutMs);
    int rc = CommitPending();
    lastFailure = rc == SQLITE_OK ? std::string() : Message();
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    if (rc == SQLITE_OK) {
        std::size_t kept = pending.size();
        pending.clear();
        if (stalled) {
            stalled = false;
            Report(false, "Preferences: saving to " + shownPath + " again; the " + Changes(kept) +
                              " kept meanwhile reached the file");
        }
        // The file's own directory entry is not synced by SQLite; once per store is enough.
        if (!directorySynced)
            directorySynced = StoreFiles::SyncDirectoryOf(storePath);
        Checkpoint(0);
        StoreSync::Committed();
        return true;
    }
    std::string line = "Preferences: " + what + " " + shownPath + " failed (" + lastFailure + ")";
    if (CanClear(rc)) {
        if (!stalled)
            Report(true, line + "; keeping the changes and trying again with the next write");
        stalled = true;
        return false;
    }
    KeepInMemory(line);
    return false;
}

void PrefsStore::KeepInMemory(const std::string& line)
{
    // Carry on in memory with everything stored so far and every change waiting: the game stays
    // consistent for the rest of the session, and the file keeps its last good state.
    sqlite3* file = db;
    Finalize();
    db = nullptr;
    bool copied = StartInMemory(file);
    sqlite3_close_v2(file);
    for (const auto& [key, change] : pending)
        RunWrite(key, change);
    pending.clear();
    stalled = false;
    checkpointOwed = false;
    Report(true, line + (copied ? "; " : "; the saved values could not be kept; ") + kInMemoryNote);
}

void PrefsStore::Checkpoint(int busyTimeoutMs)
{
    // An empty log holds nothing a flipped bit could silently take back: SQLite ends a log at the
    // first frame that fails its checksum and would drop every commit after it without a word.
    // A reader elsewhere can keep the log from being emptied; the next write, Save or Close tries again.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    checkpointOwed = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

void PrefsStore::ReadFailed(int rc)
{
    if (readErrorLogged)
        return;
    readErrorLogged = true;
    Report(true, "Preferences: reading " + shownPath + " failed (" +
                     (db ? Message() : OutsideText::Printable(sqlite3_errstr(rc))) +
                     "); missing values read as their defaults");
}

bool PrefsStore::Save()
{
    if (!db || !persistent)
        return false;
    // Each commit is already on stable storage (synchronous=FULL); what is left is any change still
    // waiting for the file, and the log to be emptied.
    bool saved = Flush(kBusyTimeoutMs, "saving");
    if (persistent && checkpointOwed)
        Checkpoint(kBusyTimeoutMs);
    return saved && persistent;
}

std::vector<PrefEntry> PrefsStore::Dump()
{
    std::vector<PrefEntry> entries;
    if (!dumpStmt)
        return entries;
    auto waiting = pending.begin();
    auto addWaiting = [&](const std::string* upTo) {
        // Waiting changes of keys before upTo (all when null), in key order, as the rows are.
        for (; waiting != pending.end() && (!upTo || waiting->first < *upTo); ++waiting) {
            const Change& change = waiting->second;
            if (change.erase)
                continue;
            PrefEntry entry {waiting->first, change.kind, {}};
            switch (change.kind) {
            case PrefKind::Int: entry.text = std::to_string(change.number); break;
            case PrefKind::Float: entry.text = FloatText(FloatFromBits(change.number)); break;
            case PrefKind::String: entry.text = change.text; break;
            }
            entries.push_back(std::move(entry));
        }
    };
    int rc;
    while ((rc = sqlite3_step(dumpStmt)) == SQLITE_ROW) {
        PrefEntry entry {ColumnString(dumpStmt, 0), PrefKind::Int, {}};
        addWaiting(&entry.key);
        if (waiting != pending.end() && waiting->first == entry.key)
            continue; // the waiting change replaces the row
        int code = sqlite3_column_int(dumpStmt, 1);
        if (code < KindCode(PrefKind::Int) || code > KindCode(PrefKind::String))
            continue;
        entry.kind = static_cast<PrefKind>(code);
        if (sqlite3_column_type(dumpStmt, 2) != ColumnTypeOf(entry.kind))
            continue;
        switch (entry.kind) {
        case PrefKind::Int: entry.text = std::to_string(ClampedInt(entry.key, sqlite3_column_int64(dumpStmt, 2))); break;
        case PrefKind::Float: entry.text = FloatText(FloatFromBits(sqlite3_column_int64(dumpStmt, 2))); break;
        case PrefKind::String: entry.text = ColumnString(dumpStmt, 2); break;
        }
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE)
        ReadFailed(rc);
    sqlite3_reset(dumpStmt);
    addWaiting(nullptr);
    return entries;
}

} // namespace engine
