#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefKind { Int, Float, String };

// One stored key as text: ints in decimal, floats in the shortest form that reads back to the same
// float, strings as they are.
struct PrefEntry {
    std::string key;
    PrefKind kind;
    std::string text;
};

// The key-value store that keeps the player's progress between runs, backed by SQLite.
// Main thread only: there is no locking inside, and one store per file at a time.
class PrefsStore {
public:
    // ":memory:" gives an in-memory store; anything else is a file path (missing folders are created).
    // Never fails: a damaged file (a damaged header included) is moved aside and replaced by a fresh
    // store; a file that cannot be opened at all leaves the store in memory for the session.
    // Each row carries a checksum: rows that fail it are dropped (the file as it was is copied aside as
    // <path>.corrupt-<time> first) and read as missing, and the rest stays in use. Files of an older
    // store gain their checksums. Anything but a regular file is left alone, the store in memory.
    static std::unique_ptr<PrefsStore> Open(const std::string& path);
    // A path somebody typed: a file that is not a SQLite database at all, or another program's
    // database, is refused and left as it is (nullptr, error says why); anything else opens as Open does.
    static std::unique_ptr<PrefsStore> OpenNamed(const std::string& path, std::string& error);
    static std::unique_ptr<PrefsStore> OpenInMemory();
    // $XDG_DATA_HOME/downhill/prefs.sqlite, else ~/.local/share/downhill/prefs.sqlite; creates the folders.
    static std::string DefaultPath();

    // Close()s.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A missing key, or a key that holds another kind, gives the default. A stored integer past the
    // range of an int reads as the nearest end of it, with one line in the log.
    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    bool HasKey(const std::string& key);

    // Each write is committed at once and is on stable storage when the call returns; writing a key
    // with another kind replaces it. A write the file cannot take just now (another process holding
    // the lock, a full disk) is kept and tried again with the next write, Save and Close until it gets
    // there, one line in the log when that starts and one when it ends; only a file that can never
    // take it (read-only, damaged) leaves the store in memory for the rest of the session.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // True when every write so far is in the file, on stable storage; false when some did not get
    // there (an in-memory store, or writes still waiting for the file).
    bool Save();
    // Saves what is still waiting, giving another process's lock longer than a frame could, and closes
    // the file; true when every write of the session reached it. Afterwards reads give their defaults
    // and writes are dropped.
    bool Close();
    // The last warning or error the store logged, empty when there was none.
    const std::string& lastProblem() const { return problem; }

    std::vector<PrefEntry> Dump(); // sorted by key (byte order)

    // The path asked for, even when the store had to stay in memory.
    const std::string& path() const { return storePath; }
    // False for in-memory stores, including a file store that fell back to memory.
    bool isPersistent() const { return persistent; }

private:
    explicit PrefsStore(std::string path);

    // A write that has not reached the file yet.
    struct Change {
        bool erase = false;
        PrefKind kind = PrefKind::Int;
        std::int64_t number = 0;
        std::string text;
    };

    static std::unique_ptr<PrefsStore> Make(const std::string& path, bool named, std::string& refusal);
    void OpenFileStore(bool named, std::string& refusal);
    bool StartInMemory(sqlite3* seed);
    static bool CopyRows(sqlite3* from, sqlite3* to);
    bool Prepare();
    void Finalize();
    void CloseDatabase();

    void Write(const std::string& key, Change change);
    int RunWrite(const std::string& key, const Change& change);
    // Commits every waiting change in one transaction; `what` names the attempt in the log line
    // saying the file could not take it.
    bool Flush(int busyTimeoutMs, const std::string& what);
    int CommitPending();
    void KeepInMemory(const std::string& line);
    // Folds the WAL into the database file and empties it; owed until it succeeds.
    void Checkpoint(int busyTimeoutMs);
    // The waiting change of the key, if there is one.
    const Change* Waiting(const std::string& key) const;
    // Looks the key up; true when it holds `kind`, with getStmt left on its row (the caller resets it).
    bool Find(const std::string& key, PrefKind kind);
    int ClampedInt(const std::string& key, std::int64_t value);
    void ReadFailed(int rc);
    void DropDamagedRows();
    void Report(bool error, const std::string& line);
    std::string Message() const;

    std::string storePath;
    std::string shownPath; // storePath fit for a log line
    bool persistent = false;
    bool directorySynced = false;
    bool readErrorLogged = false;
    bool stalled = false; // writes are waiting for the file
    bool checkpointOwed = false;
    std::string problem;
    std::string lastFailure; // why the last attempt to save failed
    std::map<std::string, Change> pending;
    std::set<std::string> clampedKeys;

    sqlite3* db = nullptr;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* hasStmt = nullptr;
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* dumpStmt = nullptr;
};

} // namespace engine
