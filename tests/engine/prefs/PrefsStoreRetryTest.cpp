// Writes the file cannot take for a while: another process holding the lock, a disk that is full.
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Debug.h"
#include "engine/prefs/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The last line logged, empty when there is none.
std::string LastLine(const LogCapture& log) { return log.lines().empty() ? std::string() : log.lines().back(); }

// A second connection to the store's file, as another process would hold it.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path)
    {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    }
    ~OtherConnection()
    {
        Run("ROLLBACK");
        sqlite3_close(db);
    }
    void Run(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    void MustRun(const char* sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }

private:
    sqlite3* db = nullptr;
};

// The values before the file went out of reach, and the changes made while it was.
void WriteBefore(PrefsStore& store)
{
    store.SetInt("Coins", 50);
    store.SetString("AdType", "SkipLevel");
    store.SetInt("LevelNo", 2);
}

void WriteDuring(PrefsStore& store)
{
    store.SetInt("Coins", 40);
    store.SetInt("Cha3", 1);
    store.DeleteKey("AdType");
    store.SetFloat("GreenCurrentAirTime", 2.5f);
    store.SetString("LevelNo", "now a string");
    store.SetInt("Coins", 45);
}

// What a store holds after WriteBefore and WriteDuring, read through any store.
void ExpectEveryChange(PrefsStore& store, const std::string& context)
{
    EXPECT_EQ(store.GetInt("Coins"), 45) << context;
    EXPECT_EQ(store.GetInt("Cha3"), 1) << context;
    EXPECT_FALSE(store.HasKey("AdType")) << context;
    EXPECT_EQ(store.GetFloat("GreenCurrentAirTime"), 2.5f) << context;
    EXPECT_EQ(store.GetString("LevelNo"), "now a string") << context;
    EXPECT_EQ(store.GetInt("LevelNo", -1), -1) << context;
    std::vector<std::string> keys;
    for (const PrefEntry& entry : store.Dump())
        if (entry.key != "Extra")
            keys.push_back(entry.key + "=" + entry.text);
    EXPECT_EQ(keys, (std::vector<std::string> {"Cha3=1", "Coins=45", "GreenCurrentAirTime=2.5", "LevelNo=now a string"}))
        << context;
}

TEST(PrefsStoreRetry, WritesMadeWhileAnotherProcessHoldsTheLockReachTheFileOnceItLetsGo)
{
    struct Case {
        const char* name;
        std::function<bool(PrefsStore&)> afterRelease; // true when the store says all is in the file
    };
    const Case cases[] = {
        {"the next write", [](PrefsStore& store) {
             store.SetInt("Extra", 9);
             return store.Save();
         }},
        {"Save", [](PrefsStore& store) { return store.Save(); }},
        {"Close", [](PrefsStore& store) { return store.Close(); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.File("prefs.sqlite");
        auto store = PrefsStore::Open(path);
        WriteBefore(*store);

        LogCapture log;
        {
            OtherConnection other(path);
            other.MustRun("BEGIN IMMEDIATE");
            WriteDuring(*store);
            // The session reads its own changes, still on the file store, with one line said.
            EXPECT_TRUE(store->isPersistent()) << c.name;
            ExpectEveryChange(*store, c.name);
            ASSERT_EQ(log.lines().size(), 1u) << c.name;
            EXPECT_TRUE(log.Contains("Coins")) << log.lines()[0];
            EXPECT_FALSE(store->Save()) << c.name;
            EXPECT_EQ(log.lines().size(), 1u) << c.name << ": " << LastLine(log);
        }
        EXPECT_TRUE(c.afterRelease(*store)) << c.name;
        ASSERT_EQ(log.lines().size(), 2u) << c.name;
        EXPECT_TRUE(log.Contains("again")) << log.lines()[1];
        store.reset();

        auto reopened = PrefsStore::Open(path);
        EXPECT_TRUE(reopened->isPersistent());
        ExpectEveryChange(*reopened, std::string("reopened after ") + c.name);
        if (std::string(c.name) == "the next write") {
            EXPECT_EQ(reopened->GetInt("Extra"), 9);
        }
        EXPECT_EQ(log.lines().size(), 2u) << LastLine(log);
    }
}

TEST(PrefsStoreRetry, ChangesStillWaitingAtCloseAreReportedLost)
{
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    auto store = PrefsStore::Open(path);
    store->SetInt("Coins", 50);
    OtherConnection other(path);
    other.MustRun("BEGIN IMMEDIATE");
    LogCapture log;
    store->SetInt("Coins", 60);
    EXPECT_FALSE(store->Close());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.Contains("1 change did not reach")) << log.lines()[1];
    EXPECT_NE(store->lastProblem().find("did not reach"), std::string::npos) << store->lastProblem();
    other.Run("ROLLBACK");
    EXPECT_EQ(PrefsStore::Open(path)->GetInt("Coins"), 50);
}

// A disk that takes no more bytes, played by a file size limit in a child process: every write to
// the store's files fails until the limit is lifted again.
TEST(PrefsStoreRetry, WritesMadeWhileTheDiskIsFullReachTheFileOnceItHasRoom)
{
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Debug::SetConsoleEnabled(false);
        std::signal(SIGXFSZ, SIG_IGN);
        auto store = PrefsStore::Open(path);
        WriteBefore(*store);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit full = limit;
        full.rlim_cur = 16;
        LogCapture log;
        ::setrlimit(RLIMIT_FSIZE, &full);
        WriteDuring(*store);
        bool savedWhileFull = store->Save();
        std::size_t linesWhileFull = log.lines().size();
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store->SetInt("Extra", 9);
        // Exit codes say which expectation failed; the values are checked by the parent.
        int code = !store->isPersistent() ? 2 : savedWhileFull ? 3 : linesWhileFull != 1 ? 4
                 : log.lines().size() != 2 ? 5 : !store->Save() ? 6 : 0;
        store.reset();
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: went to memory, 3: saved while full, 4: lines while full, "
                                         "5: lines after, 6: not saved after";
    auto store = PrefsStore::Open(path);
    ExpectEveryChange(*store, "after the disk had room again");
    EXPECT_EQ(store->GetInt("Extra"), 9);
}

TEST(PrefsStoreRetry, AFileThatCanNeverTakeTheWritesAgainLeavesTheSessionInMemoryWithOneLine)
{
    // The file damaged under the running store: its table's page overwritten, and another process's
    // commit so that the store reads the page again rather than trusting what it remembers.
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    auto store = PrefsStore::Open(path);
    WriteBefore(*store);
    std::string bytes = testing::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 8192u) << "the schema's page and the table's page";
    testing::WriteBytes(path, bytes.substr(0, 4096) + std::string(4096, '\x5a'));
    OtherConnection(path).MustRun("PRAGMA user_version = 1");

    LogCapture log;
    WriteDuring(*store);
    EXPECT_FALSE(store->isPersistent());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("in memory")) << log.lines()[0];
    ExpectEveryChange(*store, "in memory");
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Close());
    EXPECT_EQ(log.lines().size(), 1u) << LastLine(log);
}

TEST(PrefsStoreRetry, AReaderThatKeepsTheLogFromBeingEmptiedDoesNotMakeAWriteUnsaved)
{
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    auto store = PrefsStore::Open(path);
    store->SetInt("Coins", 1);
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);

    LogCapture log;
    {
        OtherConnection reader(path);
        reader.MustRun("BEGIN");
        reader.MustRun("SELECT count(*) FROM prefs");
        store->SetInt("Coins", 2);
        store->SetString("AdType", "SkipLevel");
        EXPECT_TRUE(store->Save());
        EXPECT_GT(fs::file_size(path + "-wal"), 0u);
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(store->lastProblem().empty()) << store->lastProblem();
    // Once the reader is gone the log is emptied into the file by the next Save.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    fs::create_directory(dir.File("copy"));
    fs::copy_file(path, dir.File("copy/prefs.sqlite"));
    auto copy = PrefsStore::Open(dir.File("copy/prefs.sqlite"));
    EXPECT_EQ(copy->GetInt("Coins"), 2);
    EXPECT_EQ(copy->GetString("AdType"), "SkipLevel");
}

} // namespace
} // namespace engine
