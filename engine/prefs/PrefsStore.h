#pragma once
#include <cstdint>
#include <memory>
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
    // Never fails: a damaged file is moved aside and replaced by a fresh store; a file that cannot be
    // opened at all leaves the store in memory for the session.
    // Each row carries a checksum: rows that fail it are dropped (the file as it was is copied aside as
    // <path>.corrupt-<time> first) and read as missing, and the rest stays in use. Files of an older
    // store gain their checksums. Anything but a regular file is left alone, the store in memory.
    static std::unique_ptr<PrefsStore> Open(const std::string& path);
    // A path somebody typed: a file that is not a SQLite database at all is refused and left as it is
    // (nullptr, error says why); anything else opens as Open does.
    static std::unique_ptr<PrefsStore> OpenNamed(const std::string& path, std::string& error);
    static std::unique_ptr<PrefsStore> OpenInMemory();
    // $XDG_DATA_HOME/downhill/prefs.sqlite, else ~/.local/share/downhill/prefs.sqlite; creates the folders.
    static std::string DefaultPath();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A missing key, or a key that holds another kind, gives the default.
    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    bool HasKey(const std::string& key);

    // Each write is committed at once and survives a crash of the process; writing a key with another
    // kind replaces it.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // Durable against power loss once it returns true; false when the writes so far did not all reach
    // the file (an in-memory store, a failed write or a failed save).
    bool Save();
    // The last warning or error the store logged, empty when there was none.
    const std::string& lastProblem() const { return problem; }

    std::vector<PrefEntry> Dump(); // sorted by key (byte order)

    // The path asked for, even when the store had to stay in memory.
    const std::string& path() const { return storePath; }
    // False for in-memory stores, including a file store that fell back to memory.
    bool isPersistent() const { return persistent; }

private:
    explicit PrefsStore(std::string path);

    void OpenFileStore();
    bool StartInMemory(sqlite3* seed);
    static bool CopyRows(sqlite3* from, sqlite3* to);
    bool Prepare();
    void Finalize();
    void Close();

    enum class WriteOp { Set, Delete };
    void Write(WriteOp op, const std::string& key, PrefKind kind, std::int64_t number, const std::string* text);
    int RunWrite(WriteOp op, const std::string& key, PrefKind kind, std::int64_t number, const std::string* text);
    // Looks the key up; true when it holds `kind`, with getStmt left on its row (the caller resets it).
    bool Find(const std::string& key, PrefKind kind);
    void ReadFailed(int rc);
    void DropDamagedRows();
    void Report(bool error, const std::string& line);
    static std::string Printable(const std::string& key);

    std::string storePath;
    bool persistent = false;
    bool directorySynced = false;
    bool readErrorLogged = false;
    std::string problem;

    sqlite3* db = nullptr;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* hasStmt = nullptr;
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* dumpStmt = nullptr;
};

} // namespace engine
