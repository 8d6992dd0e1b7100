// `downhill prefs ...` against stores that other programs hold or that are not ours at all.
#include "app/ProgramRunner.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using app_test::ProgramRun;
using app_test::ProgramRunner;

// Runs the prefs subcommands, and once the game itself, against stores that are locked, foreign or
// full of awkward bytes, and checks exit codes, messages and what is left on disk. A test prepares
// the database from its own process, through SQLite or the store class, and then starts the
// program on the same path. Scopes matter here: a lock lasts as long as its Holder object, so the
// checks after a block see the store with nobody else holding it.
class PrefsTool : public ::testing::Test {
protected:
    ProgramRun Downhill(const std::string& args) const { return runner.Run(args); }

    // Every file in the folder with its bytes.
    static std::map<std::string, std::string> Files(const fs::path& folder)
    {
        std::map<std::string, std::string> files;
        // SQLite's side files, such as the -wal and -shm ones, are listed too, so comparing two of
        // these maps also reveals a file that was added or removed.
        for (auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] = ProgramRunner::ReadFile(entry.path());
        return files;
    }

    // Declared first because the two members below are initialized from its folder, and members
    // are initialized in order of declaration.
    ProgramRunner runner {"prefs-tool"};
    fs::path dir = runner.Dir();
    std::string store = (runner.Dir() / "prefs.sqlite").string();
};

// A connection of another process to the store, holding what it is given to hold until it goes.
class Holder {
public:
    Holder(const std::string& path, const char* sql)
    {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        // On success the message stays null, which sqlite3_free accepts.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    ~Holder()
    {
        // Ends the transaction a test left open. Where none is open this fails without effect, and
        // the result is ignored.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

private:
    sqlite3* db = nullptr;
};

void Sql(const std::string& path, const char* sql)
{
    // The temporary is destroyed at the end of this statement, so the database is closed again
    // before the caller goes on. Statements outside a transaction commit by themselves, so the
    // rollback does not undo them.
    Holder(path, sql);
}

TEST_F(PrefsTool, ASetWhileAnotherProgramReadsTheStoreIsSaved)
{
    // The reader keeps the store's log from being folded into the file; the change is in the file all
    // the same, and the tool says nothing.
    ASSERT_EQ(Downhill("--prefs " + store + " prefs set Coins 1").code, 0);
    {
        // A plain BEGIN takes no lock yet; the SELECT is what starts the read. It needs the prefs
        // table, which the set above has created.
        Holder reader(store, "BEGIN; SELECT count(*) FROM prefs;");
        // LevelNo was never set here, so deleting an absent key has to succeed quietly as well.
        for (const char* command : {"set Coins 5", "set AdType SkipLevel --string", "delete LevelNo"}) {
            ProgramRun set = Downhill("--prefs " + store + " prefs " + command);
            EXPECT_EQ(set.code, 0) << command << ": " << set.err;
            EXPECT_TRUE(set.err.empty()) << set.err;
        }
    }
    EXPECT_EQ(Downhill("--prefs " + store + " prefs get Coins").out, "5\n");
    EXPECT_EQ(Downhill("--prefs " + store + " prefs get AdType").out, "SkipLevel\n");
}

TEST_F(PrefsTool, ASetThatNeverGetsTheLockExits1WithOneLine)
{
    ASSERT_EQ(Downhill("--prefs " + store + " prefs set Coins 1").code, 0);
    {
        // IMMEDIATE takes the write lock at once without changing anything, so the tool can open
        // the store but not write to it.
        Holder writer(store, "BEGIN IMMEDIATE;");
        ProgramRun set = Downhill("--prefs " + store + " prefs set Coins 5");
        EXPECT_EQ(set.code, 1);
        EXPECT_EQ(ProgramRunner::CountLines(set.err), 1) << set.err;
        EXPECT_NE(set.err.find("'Coins' was not saved"), std::string::npos) << set.err;
        EXPECT_NE(set.err.find("locked"), std::string::npos) << set.err;
    }
    // The earlier value survives, so the refused set left nothing behind.
    EXPECT_EQ(Downhill("--prefs " + store + " prefs get Coins").out, "1\n");
}

TEST_F(PrefsTool, AnotherProgramsDatabaseNamedWithPrefsIsRefusedAndLeftAsItIs)
{
    // Three ways to be foreign: a different application id, no id and no prefs table, and a table
    // called prefs that is still not the game's. The last is in WAL mode, where even a reader may
    // create side files.
    const char* databases[] = {
        "PRAGMA application_id = 7; CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 1);",
        "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 1);",
        "PRAGMA journal_mode = WAL; CREATE TABLE prefs(key, value); INSERT INTO prefs VALUES('Coins', 5);",
    };
    const char* commands[] = {"prefs dump", "prefs dump --json", "prefs get Coins", "prefs set Coins 5",
                              "prefs delete Coins", "--headless --frames 5"};
    for (const char* database : databases) {
        fs::remove_all(dir / "theirs");
        fs::create_directory(dir / "theirs");
        std::string theirs = (dir / "theirs" / "scores.db").string();
        Sql(theirs, database);
        // Taken once for each database, before the first command, so a change made by one command
        // also fails the checks of those after it.
        const auto before = Files(dir / "theirs");
        for (const char* command : commands) {
            ProgramRun run = Downhill("--prefs " + theirs + " " + command);
            EXPECT_EQ(run.code, 2) << database << " / " << command;
            EXPECT_TRUE(run.out.empty()) << run.out;
            EXPECT_EQ(ProgramRunner::CountLines(run.err), 1) << run.err;
            EXPECT_NE(run.err.find("another program's SQLite database"), std::string::npos) << run.err;
            EXPECT_TRUE(Files(dir / "theirs") == before) << database << " / " << command << ": the folder changed";
        }
    }
}

// Without --prefs the program uses its default path, and there a foreign file must not stop it:
// the file is renamed and the set goes into a new store.
TEST_F(PrefsTool, AnotherProgramsDatabaseAtTheDefaultPathIsMovedAsideForAFreshStore)
{
    // Only the game writes there.
    fs::create_directories(dir / "data" / "downhill");
    std::string found = (dir / "data" / "downhill" / "prefs.sqlite").string();
    Sql(found, "PRAGMA application_id = 7; CREATE TABLE scores(name, points);");
    const std::string original = ProgramRunner::ReadFile(found);
    ProgramRun set = Downhill("prefs set Coins 5");
    EXPECT_EQ(set.code, 0) << set.err;
    int aside = 0;
    for (const auto& [name, bytes] : Files(dir / "data" / "downhill"))
        if (name.rfind("prefs.sqlite.corrupt-", 0) == 0) {
            ++aside;
            // The file moved aside must hold the same bytes as before, so the other program's data
            // can still be recovered.
            EXPECT_EQ(bytes, original);
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(Downhill("prefs get Coins").out, "5\n");
}

TEST_F(PrefsTool, DumpsShowNoControlOfTheTerminalRaw)
{
    // C1 controls (here U+009B, a terminal's CSI) and bytes that are not UTF-8 besides the C0 ones.
    const std::string csi = "\xc2\x9b";
    {
        // The inner scope closes the store before the tool opens it.
        auto prefs = engine::PrefsStore::Open(store);
        prefs->SetString("Csi" + csi + "31m", "red" + csi + "0m");
        prefs->SetString("Broken\xff", "value\xfe");
    }
    ProgramRun plain = Downhill("--prefs " + store + " prefs dump");
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.out, "Broken\\xff string value\\xfe\nCsi\\u009b31m string red\\u009b0m\n");

    ProgramRun json = Downhill("--prefs " + store + " prefs dump --json");
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(json.out.find(csi), std::string::npos) << json.out;
    std::istringstream lines(json.out);
    std::map<std::string, std::string> read;
    for (std::string line; std::getline(lines, line);) {
        auto object = nlohmann::json::parse(line);
        // Each line is an object of its own; one without a plain "key" member is passed over.
        if (object.contains("key"))
            read[object.at("key").get<std::string>()] = object.at("value").get<std::string>();
    }
    // Parsing turns the escape back into the character, so the JSON dump loses nothing of this
    // entry although the raw bytes never appear in it.
    EXPECT_EQ(read["Csi" + csi + "31m"], "red" + csi + "0m");
}

} // namespace
