// Damage that SQLite's own checks cannot see: a changed byte inside a row's key or value.
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Debug.h"
#include "engine/prefs/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The last line logged, empty when there is none.
std::string LastLine(const LogCapture& log) { return log.lines().empty() ? std::string() : log.lines().back(); }

// Files are matched by the start of their name, so a log moved aside with its database would be
// counted as well. Sorting gives a fixed order, since a directory is listed in no particular one.
std::vector<std::string> AsideFiles(const TempDir& dir)
{
    std::vector<std::string> found;
    for (auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0)
            found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

// The values a store is filled with; each holds bytes that can be found in the file.
struct Saved {
    std::string key;
    PrefKind kind;
    // The kind decides which of these three fields is written and compared; the other two hold
    // filler that Fill and IntactKeys do not read.
    int number;
    float real;
    std::string text;
};

// The integer and the float have bytes that can be searched for: 0x41424344 is 1094861636, and
// 16777216.0f has the bits 0x4b800000, which is 1266679808. The test that builds an older store by
// hand writes these same two numbers, so a change here has to be made there too.
const Saved kSaved[] = {
    {"Coins", PrefKind::Int, 0x41424344, 0, ""}, // SQLite writes it big-endian: "ABCD"
    {"GreenCurrentAirTime", PrefKind::Float, 0, 1.6777216e7f, ""},
    {"AdType", PrefKind::String, 0, 0, "SkipLevelMarker"},
    {"CharacterNameMarker", PrefKind::String, 0, 0, "Rider"},
    {"LevelNo", PrefKind::Int, 7, 0, ""},
};

void Fill(PrefsStore& store)
{
    for (const Saved& s : kSaved) {
        if (s.kind == PrefKind::Int)
            store.SetInt(s.key, s.number);
        else if (s.kind == PrefKind::Float)
            store.SetFloat(s.key, s.real);
        else
            store.SetString(s.key, s.text);
    }
}

// Which saved keys read back as they were; a key reading another value fails the test at once.
std::vector<std::string> IntactKeys(PrefsStore& store, const std::string& context)
{
    // A missing key is left out without a failure, so callers compare the size of the result with
    // the table. The fallbacks -1, -1.0f and "?" match none of the saved values, so a key that
    // HasKey reports but whose getter falls back counts as changed.
    std::vector<std::string> intact;
    for (const Saved& s : kSaved) {
        if (!store.HasKey(s.key))
            continue;
        bool same = s.kind == PrefKind::Int      ? store.GetInt(s.key, -1) == s.number
                    : s.kind == PrefKind::Float ? store.GetFloat(s.key, -1.0f) == s.real
                                                : store.GetString(s.key, "?") == s.text;
        EXPECT_TRUE(same) << s.key << " reads a changed value after " << context;
        if (same)
            intact.push_back(s.key);
    }
    return intact;
}

// The store returned by Open is a temporary that ends with the Fill statement, which closes it.
// With no log left beside it, the database file alone holds the rows, and tests can find and
// change them in its bytes.
std::string MakeStore(const TempDir& dir)
{
    std::string path = dir.File("prefs.sqlite");
    Fill(*PrefsStore::Open(path));
    EXPECT_FALSE(fs::exists(path + "-wal"));
    return path;
}

TEST(PrefsStoreChecksum, AChangedByteInARowDropsThatRowOnlyAndKeepsACopyOfTheFile)
{
    struct Case {
        const char* name;
        std::string find; // bytes in the file
        int offset;       // the byte changed, from the start of `find`
        std::string damagedKey;
    };
    // The length is given because the bytes contain zeros: built from the bare literal, the string
    // would end after 0x80 and hold two bytes instead of four.
    const std::string floatBits("\x4b\x80\x00\x00", 4); // 16777216.0f as its 32 bits, big-endian
    // The last case turns "CharacterNameMarker" into "BharacterNameMarker", which still sorts
    // between "AdType" and "Coins". The rows stay in key order, so lookups of the other keys keep
    // working and a single row is lost.
    const Case cases[] = {
        {"in a string value", "SkipLevelMarker", 4, "AdType"},
        {"in an int value", "ABCD", 2, "Coins"},
        {"in a float value", floatBits, 1, "GreenCurrentAirTime"},
        {"in a key", "CharacterNameMarker", 0, "CharacterNameMarker"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = MakeStore(dir);
        std::string bytes = ReadBytes(path);
        std::size_t at = bytes.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.name;
        // A second match could be a stale or unrelated copy of the bytes, and the test would no
        // longer know which row it had damaged.
        ASSERT_EQ(bytes.find(c.find, at + 1), std::string::npos) << c.name << ": not unique in the file";
        // Flipping the lowest bit leaves a believable value: "SkipLevelMarker" becomes
        // "SkipMevelMarker", and 0x4b800000 becomes 0x4b810000, which is 16908288.0f.
        bytes[at + c.offset] ^= 0x01;
        WriteBytes(path, bytes);

        LogCapture log;
        auto store = PrefsStore::Open(path);
        EXPECT_TRUE(store->isPersistent()) << c.name;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        // A changed key is named as it now reads.
        EXPECT_TRUE(log.Contains(c.damagedKey.substr(1))) << log.lines()[0];
        std::vector<std::string> intact = IntactKeys(*store, c.name);
        EXPECT_EQ(intact.size(), std::size(kSaved) - 1) << c.name;
        EXPECT_EQ(std::count(intact.begin(), intact.end(), c.damagedKey), 0) << c.name;
        EXPECT_FALSE(store->HasKey(c.damagedKey)) << c.name;
        auto aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_TRUE(log.Contains(aside[0])) << log.lines()[0];
        // The copy must hold the damaged bytes as they were found, so it has to show the file from
        // before the bad row was dropped.
        EXPECT_EQ(ReadBytes(aside[0]), bytes) << c.name;

        // The rest stays in use and the store is whole again.
        store->SetInt("Extra", 5);
        // The store is closed so that the next opening starts from the disk, and the log is
        // cleared so that a row still damaged there would show up as a new line.
        store.reset();
        log.Clear();
        store = PrefsStore::Open(path);
        EXPECT_TRUE(log.lines().empty()) << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(IntactKeys(*store, c.name).size(), intact.size()) << c.name;
        EXPECT_EQ(store->GetInt("Extra"), 5) << c.name;
    }
}

TEST(PrefsStoreChecksum, NoSingleByteChangeInTheRowsReadsAsAnotherValue)
{
    // Bytes from the first row's data to the end of the file, changed in turn (every one of them when
    // the rows are short, else an even spread of 100): a value either
    // reads as it was or reads as missing, never as something else.
    // In memory where a memory file system is there: a hundred openings need not wait for a disk.
    TempDir dir(fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    std::string path = MakeStore(dir);
    const std::string pristine = ReadBytes(path);
    // The size serves as a ceiling: find gives npos for a key that is not there, which is larger
    // and so never lowers the minimum. If no key is found, the assertion below stops the test.
    std::size_t first = pristine.size();
    for (const Saved& s : kSaved)
        first = std::min(first, pristine.find(s.key));
    ASSERT_LT(first, pristine.size());
    // Eight bytes back takes in lengths and column types that SQLite stores ahead of a row's key.
    // The condition keeps the unsigned subtraction from wrapping round.
    first = first > 8 ? first - 8 : 0;
    Debug::SetConsoleEnabled(false);
    // The division rounds down: a span of 350 bytes gives a step of 3 and 117 openings, while a
    // span under 200 bytes gives a step of 1, so each byte is tried.
    const std::size_t step = std::max<std::size_t>(1, (pristine.size() - first) / 100);
    for (std::size_t at = first; at < pristine.size(); at += step) {
        std::string bytes = pristine;
        // Flipping a bit guarantees that the byte differs from the pristine one; for an ASCII
        // letter this bit swaps the case, as in "Coins" to "coins".
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        // Copies set aside and logs from the round before must go, since SQLite could replay an
        // old log into the newly written file.
        for (auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        WriteBytes(path, bytes);
        auto store = PrefsStore::Open(path);
        // The returned list is not needed: the expectation inside fails when a key that is present
        // reads a changed value, and a missing key is allowed.
        IntactKeys(*store, "changing byte " + std::to_string(at));
        // This leaves the loop and not the test, so the console is still switched on again for the
        // tests that follow.
        if (::testing::Test::HasFailure())
            break;
    }
    Debug::SetConsoleEnabled(true);
}

TEST(PrefsStoreChecksum, AStoreWrittenWithoutChecksumsKeepsEveryValueAndGainsThem)
{
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    {
        // The store as the game wrote it before rows had checksums.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Kinds 0, 1 and 2 stand for int, float and string here, and a float is kept as the
        // integer with the same 32 bits, 1266679808 for 16777216.0f. The table has no column for a
        // checksum.
        const char* sql =
            "PRAGMA journal_mode = WAL; PRAGMA application_id = 1145588816;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "INSERT INTO prefs VALUES('Coins', 0, 1094861636), ('GreenCurrentAirTime', 1, 1266679808),"
            "('AdType', 2, 'SkipLevelMarker'), ('CharacterNameMarker', 2, 'Rider'), ('LevelNo', 0, 7);";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    LogCapture log;
    {
        // The block closes the store before its bytes are read below, so that what the opening
        // added is in the database file and not in a log.
        auto store = PrefsStore::Open(path);
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(IntactKeys(*store, "opening").size(), std::size(kSaved));
    }
    // Gaining checksums must be silent. The call to front() runs only if the expectation fails,
    // and then there is a line to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(AsideFiles(dir).empty());

    // From now on a changed value is caught.
    std::string bytes = ReadBytes(path);
    std::size_t at = bytes.find("SkipLevelMarker");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'Z';
    WriteBytes(path, bytes);
    auto store = PrefsStore::Open(path);
    EXPECT_FALSE(store->HasKey("AdType"));
    EXPECT_EQ(IntactKeys(*store, "the change").size(), std::size(kSaved) - 1);
    // The same capture was still empty after the first opening, so this one line comes from the
    // second.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(PrefsStoreChecksum, AStoredIntegerPastTheRangeOfAnIntReadsAsTheNearestEndWithOneLine)
{
    // Only a store from before checksums, or another tool, can hold such a value: the game writes ints.
    struct Case {
        const char* key;
        long long stored;
        int reads;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so its
    // negation would have a wider type.
    const Case cases[] = {
        {"Coins", 1LL << 40, 2147483647},
        {"Debt", -(1LL << 40), -2147483647 - 1},
        {"JustPast", 2147483648LL, 2147483647},
        {"JustBelow", -2147483649LL, -2147483647 - 1},
        {"Largest", 2147483647LL, 2147483647},
        {"Smallest", -2147483648LL, -2147483647 - 1},
    };
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string sql =
            "PRAGMA journal_mode = WAL; PRAGMA application_id = 1145588816;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;";
        for (const Case& c : cases)
            sql += "INSERT INTO prefs VALUES('" + std::string(c.key) + "', 0, " + std::to_string(c.stored) + ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    LogCapture log;
    auto store = PrefsStore::Open(path);
    // Opening accepts the oversized values without a word; the line is due when such a value is
    // first read.
    ASSERT_TRUE(log.lines().empty()) << log.lines().front();
    std::size_t outside = 0;
    for (const Case& c : cases) {
        // Two reads but one more line at most: the second read of a key must give the same clamped
        // value without reporting it again.
        for (int read = 0; read < 2; ++read)
            EXPECT_EQ(store->GetInt(c.key), c.reads) << c.key;
        bool past = c.stored != c.reads;
        // The bool adds 0 or 1, so the count rises from 1 to 4 over the first four cases and stays
        // at 4 for "Largest" and "Smallest", which lie exactly on the ends.
        outside += past;
        EXPECT_EQ(log.lines().size(), outside) << c.key;
        if (past) {
            EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\"")) << LastLine(log);
            EXPECT_TRUE(log.Contains(std::to_string(c.stored))) << LastLine(log);
        }
    }
    // The dump has to show the clamped numbers that GetInt returns, not the stored ones, and adds
    // no lines because each key was already reported.
    for (const PrefEntry& entry : store->Dump()) {
        auto c = std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) { return entry.key == c.key; });
        ASSERT_NE(c, std::end(cases)) << entry.key;
        EXPECT_EQ(entry.text, std::to_string(c->reads)) << entry.key;
    }
    EXPECT_EQ(log.lines().size(), outside);

    // The dump says so as well when it is the first to meet the value.
    store.reset();
    // A newly opened store has reported nothing yet, so the dump alone must produce the four lines
    // again.
    log.Clear();
    PrefsStore::Open(path)->Dump();
    EXPECT_EQ(log.lines().size(), outside);
}

TEST(PrefsStoreChecksum, TheLineNamingADamagedKeyKeepsItsControlBytesEscaped)
{
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    // The literal is split after \x07 because a hex escape takes in all hex digits that follow,
    // and the E of "Esc" is one. The bytes c2 85 are the UTF-8 form of the control character
    // U+0085, and ff cannot occur in valid UTF-8.
    const std::string key = "Bell\x07" "Esc\x1b[2J C1\xc2\x85 Broken\xff Back\\x07";
    PrefsStore::Open(path)->SetString(key, "FlipThisMarker");
    std::string bytes = ReadBytes(path);
    std::size_t at = bytes.find("FlipThisMarker");
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 0x01;
    WriteBytes(path, bytes);

    LogCapture log;
    auto store = PrefsStore::Open(path);
    EXPECT_FALSE(store->HasKey(key));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    // A backslash of the key's own is doubled, so it never reads as an escape.
    EXPECT_NE(line.find("Bell\\x07Esc\\x1b[2J C1\\u0085 Broken\\xff Back\\\\x07"), std::string::npos) << line;
    // The loop variable is unsigned so that bytes from 0x80 up do not turn negative and fail the
    // first comparison.
    for (unsigned char c : line)
        EXPECT_TRUE(c >= 0x20 && c != 0x7f && c != 0xff) << int(c);
    // The loop above looks at single bytes and lets c2 and 85 through, so the pair needs a check
    // of its own.
    EXPECT_EQ(line.find("\xc2\x85"), std::string::npos);
}

TEST(PrefsStoreFiles, OnlyRegularFilesAreOpenedAsStores)
{
    TempDir dir;
    fs::create_directory(dir.File("folder"));
    // The link can be opened and leads to a device, so the kind of the target has to be looked at
    // and not just whether the path exists.
    fs::create_symlink("/dev/null", dir.File("device"));
    for (const char* name : {"folder", "device"}) {
        LogCapture log;
        auto store = PrefsStore::Open(dir.File(name));
        EXPECT_FALSE(store->isPersistent()) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_TRUE(log.Contains("not a regular file")) << log.lines()[0];
        store->SetInt("Coins", 4);
        EXPECT_EQ(store->GetInt("Coins"), 4) << "the game goes on in memory";
        EXPECT_FALSE(store->Save()) << name;
        // The logged line may carry a prefix of its own, so the comparison starts at
        // "Preferences:".
        EXPECT_EQ(store->lastProblem(), log.lines()[0].substr(log.lines()[0].find("Preferences:")));
    }
    EXPECT_TRUE(fs::is_empty(dir.File("folder")));
    for (const char* side : {"device-journal", "device-wal", "device-shm", "folder-journal", "folder-wal"})
        EXPECT_FALSE(fs::exists(dir.File(side))) << side;
}

void Sql(const std::string& path, const char* sql, bool keepWal = false)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // SQLite normally folds the log into the database and deletes it when the last connection
    // closes; this setting leaves the log there with the newest rows in it.
    if (keepWal)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Every file in the folder with its bytes.
std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (auto& entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return contents;
}

TEST(PrefsStoreFiles, ANamedFileThatIsNotOurStoreIsRefusedAndLeftAsItIs)
{
    enum Outcome { Refused, Opened, MovedAside };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        Outcome outcome;
        const char* why = "";
    };
    // The inner lambda keeps its own copy of the content, since it runs long after the argument is
    // gone.
    auto bytes = [](std::string content) { return [content](const std::string& path) { WriteBytes(path, content); }; };
    const Case cases[] = {
        {"a settings file", bytes("{\"ads\": {\"sdkKey\": \"k\"}}\n"), Refused, "not a SQLite database"},
        {"a few bytes", bytes("SQLite"), Refused, "not a SQLite database"},
        {"another program's marked database",
         [](const std::string& path) { Sql(path, "PRAGMA application_id = 7; CREATE TABLE scores(a); INSERT INTO scores VALUES(1);"); },
         Refused, "another program's"},
        {"an unmarked database with others' tables",
         [](const std::string& path) { Sql(path, "CREATE TABLE scores(a); INSERT INTO scores VALUES(1);"); }, Refused,
         "another program's"},
        {"another program's database in WAL mode",
         [](const std::string& path) { Sql(path, "PRAGMA journal_mode = WAL; CREATE TABLE scores(a);"); }, Refused,
         "another program's"},
        {"another program's database with its log beside it",
         [](const std::string& path) {
             Sql(path, "PRAGMA journal_mode = WAL; CREATE TABLE scores(a); INSERT INTO scores VALUES(2);", true);
         },
         Refused, "another program's"},
        {"an empty file", bytes(""), Opened},
        {"an empty database", [](const std::string& path) { Sql(path, "PRAGMA user_version = 3;"); }, Opened},
        {"a damaged store", bytes(std::string("SQLite format 3\0", 16) + std::string(2000, 'x')), MovedAside},
        {"one of ours whose mark changed",
         [](const std::string& path) {
             // The store is closed at the end of this statement, and then its mark is raised by
             // one, from 1145588816 to 1145588817. It must still be treated as a damaged store of
             // ours and not be refused.
             PrefsStore::Open(path)->SetInt("Coins", 5);
             Sql(path, "PRAGMA application_id = 1145588817;");
         },
         MovedAside},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.File("prefs.sqlite");
        c.make(path);
        auto before = Contents(dir.path());
        std::string error;
        LogCapture log;
        auto store = PrefsStore::OpenNamed(path, error);
        ASSERT_EQ(store == nullptr, c.outcome == Refused) << c.name << ": " << error;
        if (c.outcome == Refused) {
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
            EXPECT_NE(error.find("left it as it is"), std::string::npos) << error;
            auto after = Contents(dir.path());
            // An equal count together with the loop below, which finds each earlier file again,
            // shows that nothing was added or removed.
            EXPECT_EQ(after.size(), before.size()) << c.name << ": " << after.size() << " files, were " << before.size();
            // The log's index is shared memory that every reader of the log writes in; the rest stays.
            for (const auto& [file, content] : before)
                EXPECT_TRUE(after.count(file) && (after[file] == content || file == "prefs.sqlite-shm"))
                    << c.name << ": " << file << " changed";
            EXPECT_TRUE(log.lines().empty()) << c.name << ": " << log.lines().front();
            // A refused file gives a null store, so the checks below must not be reached.
            continue;
        }
        EXPECT_TRUE(store->isPersistent()) << c.name;
        EXPECT_TRUE(store->Save()) << c.name;
        EXPECT_EQ(AsideFiles(dir).size(), c.outcome == MovedAside ? 1u : 0u) << c.name;
        EXPECT_EQ(log.lines().size(), c.outcome == MovedAside ? 1u : 0u) << c.name;
    }
    TempDir dir;
    std::string error;
    // A path with nothing at it is not refused; a new store is started there.
    EXPECT_NE(PrefsStore::OpenNamed(dir.File("missing.sqlite"), error), nullptr) << error;
}

TEST(PrefsStoreFiles, AnotherProgramsDatabaseAtTheDefaultPathIsMovedAside)
{
    // Only the game writes there, so whatever else is found there goes aside for a fresh store.
    TempDir dir;
    std::string path = dir.File("prefs.sqlite");
    Sql(path, "PRAGMA application_id = 7; CREATE TABLE scores(a);");
    // The bytes are read before the store is opened, because afterwards a fresh store has taken
    // over this path.
    std::string original = ReadBytes(path);
    LogCapture log;
    auto store = PrefsStore::Open(path);
    EXPECT_TRUE(store->isPersistent());
    ASSERT_EQ(AsideFiles(dir).size(), 1u);
    EXPECT_EQ(ReadBytes(AsideFiles(dir)[0]), original);
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
} // namespace engine
