/*
 * Follows a preferences store through what can happen to its file: where it is placed, what a save
 * or a killed process leaves, and what is done when the file is damaged, foreign or not writable.
 * The tests prepare a file in a temporary folder, open it through PrefsStore::Open and judge by
 * the values read back, the files set aside and the lines logged. A damaged file should move aside
 * for a fresh store, while an unusable path should give a store in memory. Where a test edits a
 * store's bytes, it closes the store first, since recent writes may still be in the log.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Debug.h"
#include "engine/prefs/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Files in `dir` whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix)
{
    std::vector<std::string> found;
    for (auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    }
    // In sorted order a database comes right before its own log, because a name sorts ahead of the
    // same name with "-wal" added. One test relies on this.
    std::sort(found.begin(), found.end());
    return found;
}

void RawExec(const std::string& path, const char* sql, bool keepWal = false)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Without this setting, closing the last connection would move the log's rows into the
    // database file and delete the log.
    if (keepWal)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    // The message is added to the failure text before it is freed below; on success it stays null,
    // which sqlite3_free accepts.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name(name)
    {
        // An unset variable leaves the optional empty, while one set to an empty string is saved
        // as such, so the destructor can restore either state.
        if (const char* value = std::getenv(name))
            saved = value;
    }
    ~EnvGuard()
    {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    // Just the pointer is kept, so the name has to outlive the guard; the string literals used
    // here do.
    const char* name;
    std::optional<std::string> saved;
};

TEST(PrefsStoreFile, DefaultPathFollowsXdgDataHomeOrHome)
{
    // The guards are made before the first change to the environment, so they restore the outer
    // values even when an assertion ends the test early.
    EnvGuard xdg("XDG_DATA_HOME");
    EnvGuard home("HOME");
    TempDir dir;
    struct Case {
        const char* xdg; // nullptr: unset
        std::string expectedFolder;
    };
    // Of "/placeholder" only the leading slash matters: it marks the case as absolute, and the
    // loop puts the temporary folder's own path in its place.
    const Case cases[] = {
        {"data", dir.File("home/.local/share/downhill")}, // relative: ignored
        {nullptr, dir.File("home/.local/share/downhill")},
        {"", dir.File("home/.local/share/downhill")},
        {"/placeholder", dir.File("xdg/downhill")},
    };
    ::setenv("HOME", dir.File("home").c_str(), 1);
    for (const Case& c : cases) {
        std::error_code ignored;
        // With both folders gone before each case, the directory check below shows that
        // DefaultPath itself created the folder it names.
        fs::remove_all(dir.File("home"), ignored);
        fs::remove_all(dir.File("xdg"), ignored);
        if (!c.xdg)
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", c.xdg[0] == '/' ? dir.File("xdg").c_str() : c.xdg, 1);
        EXPECT_EQ(PrefsStore::DefaultPath(), c.expectedFolder + "/prefs.sqlite") << (c.xdg ? c.xdg : "unset");
        EXPECT_TRUE(fs::is_directory(c.expectedFolder)) << c.expectedFolder;
    }
}

TEST(PrefsStoreFile, OpenCreatesMissingFoldersAndTheStoreLastsAcrossOpens)
{
    TempDir dir;
    std::string path = dir.File("a/b/prefs.sqlite");
    LogCapture log;
    {
        auto store = PrefsStore::Open(path);
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(store->path(), path);
        store->SetInt("Coins", 120);
    }
    auto store = PrefsStore::Open(path);
    EXPECT_EQ(store->GetInt("Coins"), 120);
    EXPECT_TRUE(log.lines().empty());
}

TEST(PrefsStoreFile, SaveLeavesEveryWriteInTheDatabaseFileItself)
{
    // After Save the database file alone, without its WAL, must hold the writes: that is what is on
    // stable storage. A copy of just that file shows what a power loss would leave.
    TempDir dir;
    auto store = PrefsStore::Open(dir.File("prefs.sqlite"));
    store->SetInt("Coins", 1);
    store->SetFloat("GreenCurrentAirTime", 2.5f);
    store->Save();
    store->SetInt("LevelNo", 3); // after the save: may or may not be in the file
    fs::create_directory(dir.File("copy"));
    // The store is still open and its log is left out of the copy on purpose, so a write that Save
    // had left in the log would be missing here.
    fs::copy_file(dir.File("prefs.sqlite"), dir.File("copy/prefs.sqlite"));
    auto copy = PrefsStore::Open(dir.File("copy/prefs.sqlite"));
    EXPECT_TRUE(copy->isPersistent());
    EXPECT_EQ(copy->GetInt("Coins"), 1);
    EXPECT_EQ(copy->GetFloat("GreenCurrentAirTime"), 2.5f);
}

TEST(PrefsStoreFile, InMemoryStoreSaveIsHarmless)
{
    auto store = PrefsStore::OpenInMemory();
    EXPECT_FALSE(store->isPersistent());
    store->SetInt("a", 1);
    store->Save();
    EXPECT_EQ(store->GetInt("a"), 1);
}

// A child process writes in a loop and is killed mid-loop; the store must come back whole, holding
// every write up to the last one the child reported.
class PrefsStoreCrash : public ::testing::TestWithParam<int> {};

// Each number is how many reports the parent waits for before the kill: right after the first
// write, and after a shorter and a longer run.
INSTANTIATE_TEST_SUITE_P(KillAfter, PrefsStoreCrash, ::testing::Values(1, 97, 600));

TEST_P(PrefsStoreCrash, KilledWriterLeavesAConsistentPrefix)
{
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        auto store = PrefsStore::Open(path);
        for (int i = 0;; ++i) {
            // The order is what the checks rest on: the numbered key is written first, then
            // "last", then the report. A reported number therefore has both of its writes behind
            // it, and "last" can never run ahead of the numbered keys.
            store->SetInt("k" + std::to_string(i), i);
            store->SetInt("last", i);
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i)
                ::_exit(1);
        }
    }
    ::close(pipeFds[1]);
    int reports = 0;
    int lastReported = -1;
    int value = 0;
    // Reading goes on after the kill to collect reports already in the pipe, and ends when the
    // child's end closes. The parent has to close its own write end first, or this loop would wait
    // for ever.
    while (::read(pipeFds[0], &value, sizeof value) == sizeof value) {
        lastReported = value;
        // Testing for equality sends the signal once, although more reports may follow.
        if (++reports == GetParam())
            ::kill(child, SIGKILL);
    }
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own: " << status;
    ASSERT_GE(reports, GetParam());

    LogCapture log;
    auto store = PrefsStore::Open(path);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    int last = store->GetInt("last", -1);
    // The child may have committed further writes that it had no time to report, so the stored
    // number can be higher than the reported one.
    EXPECT_GE(last, lastReported);
    // "k<last+1>" may have been committed just before the kill; nothing further, and no gaps.
    int keys = 0;
    // The key "last" starts with another letter, so this counts just the numbered keys.
    for (const PrefEntry& entry : store->Dump())
        keys += entry.key[0] == 'k';
    // Killed after writing "k5" but before "last" became 5, the store has last 4 and six keys,
    // which is last + 2. Killed after a full round ending in 4, it has five keys, which is last +
    // 1.
    EXPECT_TRUE(keys == last + 1 || keys == last + 2) << keys << " keys, last " << last;
    for (int i = 0; i < keys; ++i)
        ASSERT_EQ(store->GetInt("k" + std::to_string(i), -1), i) << i;
}

struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

// GoogleTest finds this function by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

// The starting state is fixed, so each run gets the same bytes and a failure can be repeated. The
// unsigned arithmetic wraps by definition, and the top eight bits are used because the low bits of
// such a generator repeat after a short period.
std::string Garbage(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// A store of ours with one byte of its database header set to `value`.
std::function<void(const std::string&)> HeaderByte(std::size_t offset, unsigned char value)
{
    return [offset, value](const std::string& path) {
        {
            auto store = PrefsStore::Open(path);
            store->SetInt("Coins", 120);
            store->SetString("AdType", "SkipLevel");
        }
        std::string bytes = ReadBytes(path);
        ASSERT_GT(bytes.size(), offset);
        // If the header already held this value, nothing would be damaged and the case would prove
        // nothing.
        ASSERT_NE(bytes[offset], static_cast<char>(value));
        bytes[offset] = static_cast<char>(value);
        WriteBytes(path, bytes);
    };
}

const DamageCase kDamageCases[] = {
    {"Garbage", [](const std::string& path) { WriteBytes(path, Garbage(10000)); }},
    {"ShortGarbage", [](const std::string& path) { WriteBytes(path, "not a store"); }},
    {"ForeignDatabase",
     [](const std::string& path) {
         RawExec(path, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     }},
    {"PrefsTableOfAnotherShape",
     [](const std::string& path) {
         // The mark is ours but the columns are not, so the mark alone must not be enough for the
         // store to accept the file.
         RawExec(path, "PRAGMA application_id = 1145588816; CREATE TABLE prefs(key TEXT, value TEXT);"
                       "INSERT INTO prefs VALUES('Coins', '5');");
     }},
    {"Truncated",
     [](const std::string& path) {
         {
             // The values alone come to 400 times 200, or 80000 bytes, so the table fills many
             // pages and cutting the file in half loses some of them.
             auto store = PrefsStore::Open(path);
             for (int i = 0; i < 400; ++i)
                 store->SetString("key" + std::to_string(i), std::string(200, 'v'));
         }
         ASSERT_FALSE(fs::exists(path + "-wal"));
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"KeysOutOfOrder",
     [](const std::string& path) {
         // A changed first letter puts a key out of order: SQLite then misses keys it looks up, and
         // a value written can no longer be read back.
         {
             // Once "AdType" reads "ZdType", the first row sorts behind "Coins" and "LevelNo"
             // while still standing in front of them.
             auto store = PrefsStore::Open(path);
             for (const char* key : {"AdType", "Coins", "LevelNo"})
                 store->SetInt(key, 1);
         }
         std::string bytes = ReadBytes(path);
         std::size_t at = bytes.find("AdType");
         ASSERT_NE(at, std::string::npos);
         bytes[at] = 'Z';
         WriteBytes(path, bytes);
     }},
    // SQLite would read the file but never write it, or not read it at all, for good.
    {"HeaderWriteVersion3", HeaderByte(18, 3)},
    {"HeaderWriteVersion0", HeaderByte(18, 0)},
    {"HeaderReadVersion3", HeaderByte(19, 3)},
    {"HeaderReadVersion0", HeaderByte(19, 0)},
    {"HeaderSchemaFormat5", HeaderByte(47, 5)},
    {"HeaderSchemaFormatHigh", HeaderByte(44, 1)},
    {"HeaderApplicationIdChanged", HeaderByte(71, 0x51)},
    // SQLite's own account of this holds a line break.
    {"HeaderIncrementalVacuumWithoutRoot", HeaderByte(67, 1)},
};

class PrefsStoreDamage : public ::testing::TestWithParam<DamageCase> {};

// The last argument names each test after its damage case; GoogleTest wants such names to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(File, PrefsStoreDamage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PrefsStoreDamage, IsMovedAsideAndAFreshStoreStarts)
{
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    GetParam().make(path);
    // The damaged bytes are kept now, because opening moves the file away and starts another one
    // at the same path.
    std::string original = ReadBytes(path);
    ASSERT_FALSE(original.empty());

    LogCapture log;
    auto store = PrefsStore::Open(path);
    EXPECT_TRUE(store->isPersistent());
    auto aside = FilesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(aside[0])) << log.lines()[0];
    // One problem must stay one line in the log, even where the text from SQLite contains a line
    // break.
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << log.lines()[0];

    EXPECT_TRUE(store->Dump().empty());
    store->SetInt("Coins", 7);
    // Closing and opening again shows that the fresh store is a sound file on disk: the value
    // lasts and no second line is logged.
    store.reset();
    store = PrefsStore::Open(path);
    EXPECT_EQ(store->GetInt("Coins"), 7);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(PrefsStoreFile, DamagedTwiceInOneSecondKeepsBothCopies)
{
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    LogCapture log;
    for (const char* bytes : {"first damage", "second damage"}) {
        WriteBytes(path, bytes);
        // The temporary store is closed at the end of this statement, so the next round can
        // overwrite the fresh file it left.
        EXPECT_TRUE(PrefsStore::Open(path)->isPersistent());
    }
    auto aside = FilesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    // The order of the two names need not be the order of the damage, so the contents are sorted
    // before they are compared.
    std::vector<std::string> contents {ReadBytes(aside[0]), ReadBytes(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string> {"first damage", "second damage"}));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(PrefsStoreFile, WalOfAForeignDatabaseMovesAsideWithIt)
{
    // A database whose latest rows are still only in its WAL: moved aside together, it still opens with
    // those rows, and the fresh store does not pick them up.
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    RawExec(path,
            "PRAGMA journal_mode = WAL; CREATE TABLE scores(points INTEGER); INSERT INTO scores VALUES(41);",
            /*keepWal=*/true);
    ASSERT_TRUE(fs::exists(path + "-wal"));

    LogCapture log;
    auto store = PrefsStore::Open(path);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(log.lines().size(), 1u);
    auto aside = FilesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
    ASSERT_EQ(aside.size(), 2u); // the file and its WAL
    // SQLite looks for a log under the database's name plus "-wal", so both files must get the
    // same new name for the rows in the log to stay reachable.
    EXPECT_EQ(aside[1], aside[0] + "-wal");
    EXPECT_TRUE(store->Dump().empty());
    store.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(aside[0].c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT points FROM scores", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The row was left in the log when the database was made, so reading 41 shows that the log
    // still belongs to the moved file.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 41);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(PrefsStoreFile, UnusableFolderFallsBackToMemory)
{
    TempDir dir;
    WriteBytes(dir.File("file"), "a file, not a folder");
    // The path runs through a regular file, so the folder cannot be created, whatever rights the
    // user has.
    std::string path = dir.File("file/downhill/prefs.sqlite");
    LogCapture log;
    auto store = PrefsStore::Open(path);
    EXPECT_FALSE(store->isPersistent());
    EXPECT_EQ(store->path(), path);
    EXPECT_EQ(log.lines().size(), 1u);
    store->SetInt("Coins", 3);
    store->SetString("AdType", "10Coins");
    store->Save();
    EXPECT_EQ(store->GetInt("Coins"), 3);
    EXPECT_EQ(store->GetString("AdType"), "10Coins");
    // The failure is reported once at opening; later writes and the save add no further lines.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(ReadBytes(dir.File("file")), "a file, not a folder");
}

TEST(PrefsStoreFile, ReadOnlyFileKeepsItsValuesReadableInMemory)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    // The temporary store is closed here, so the value is in the database file before it is made
    // read-only.
    PrefsStore::Open(path)->SetInt("Coins", 90);
    std::string saved = ReadBytes(path);
    fs::permissions(path, fs::perms::owner_read);

    LogCapture log;
    auto store = PrefsStore::Open(path);
    EXPECT_FALSE(store->isPersistent());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(store->GetInt("Coins"), 90);
    store->SetInt("Coins", 95);
    EXPECT_EQ(store->GetInt("Coins"), 95);
    EXPECT_EQ(log.lines().size(), 1u);
    store.reset();
    // The 95 lived in memory alone: after closing, the file must still hold the bytes with 90. A
    // file that cannot be written is not a damaged one, so nothing may be moved aside either.
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.sqlite.corrupt-").empty());
}

TEST(PrefsStoreFile, ACopyAsideThatFailsPartWayLeavesNothingBehind)
{
    // A damaged value makes the store copy the file aside; a file size limit in a child process
    // plays a disk that fills up half way through that copy.
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    {
        auto store = PrefsStore::Open(path);
        for (int i = 0; i < 100; ++i)
            store->SetString("Filler" + std::to_string(i), std::string(1000, 'f'));
        store->SetString("AdType", "SkipLevelMarker");
    }
    std::string bytes = ReadBytes(path);
    // At more than 80000 bytes the file is over twice the limit of 40000 set below, so a full copy
    // cannot fit.
    ASSERT_GT(bytes.size(), 80000u);
    std::size_t at = bytes.find("SkipLevelMarker");
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 0x01;
    WriteBytes(path, bytes);

    // The limit applies to a whole process and is therefore set in a child, where it cannot
    // disturb the other tests.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Debug::SetConsoleEnabled(false);
        // By default this signal ends a process that writes past its limit; ignored, the write
        // fails with an error that the store can handle, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 40000; // room for the log's index and a small commit, not for a whole copy
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        auto store = PrefsStore::Open(path);
        // This is read before anything else, and the exit code then tells the parent which of the
        // three checks failed first, with 0 for none.
        bool said = log.Contains("could not copy the file aside");
        ::_exit(!said ? 1 : store->HasKey("AdType") ? 2 : store->GetString("Filler7") != std::string(1000, 'f') ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no line about the copy, 2: the damaged value reads, 3: another is lost";
    for (auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        // The child leaves through _exit without closing its store, so the log and its index may
        // remain. A partial copy would have another name and fail here.
        EXPECT_TRUE(name == "prefs.sqlite" || name == "prefs.sqlite-wal" || name == "prefs.sqlite-shm") << name;
    }
}

} // namespace
} // namespace engine
