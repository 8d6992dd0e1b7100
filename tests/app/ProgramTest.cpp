// Runs the real `downhill` program and checks what it prints and how it exits.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int code;
    std::string out;
    std::string err;
};

// One folder for each test process, made again on demand, since TearDown removes it after each
// test.
std::filesystem::path Scratch()
{
    auto dir = std::filesystem::temp_directory_path() / ("downhill-app-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Slurp(const std::filesystem::path& p)
{
    std::string s;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
            s.append(buf.data(), n);
        std::fclose(f);
    }
    return s;
}

// Runs one command through the shell, so args are split at spaces and a caller must quote what
// should stay whole. The environment text goes in front, as NAME=value words. Output and errors go
// to fixed files that the next run overwrites, which is why they are read into the result at once.
// The log option comes before args, so a test can give another one later on the line.
Result Downhill(const std::string& args, const std::string& environment = "")
{
    const char* bin = DOWNHILL_BIN;
    auto dir = Scratch();
    auto out = dir / "out.txt";
    auto err = dir / "err.txt";
    std::string cmd = environment + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + bin +
                      " --log " + (dir / "test.log").string() + " " + args + " >" + out.string() + " 2>" +
                      err.string() + " </dev/null";
    int status = std::system(cmd.c_str());
    // -1 stands for a shell that did not exit normally, so no expected code can match it.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// Counts line breaks, so a last line without one is not counted.
int Lines(const std::string& s)
{
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the file name, and an old file is removed, so each test
        // starts with no store.
        store = (Scratch() / ("prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                              ".sqlite"))
                    .string();
        std::filesystem::remove(store);
    }
    void TearDown() override { std::filesystem::remove_all(Scratch()); }
    std::string store;
};

} // namespace

TEST_F(Program, BadArgumentsPrintAUsageLineAndExit2)
{
    // An unknown option, a missing value, a bad number and a missing path share one exit code;
    // standard output stays empty, so a script reading it gets nothing.
    for (const char* args : {"--bogus", "--frames", "--headless --frames x", "--prefs"}) {
        Result r = Downhill(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(Lines(r.err), 2) << r.err; // the reason, then the usage line
        EXPECT_NE(r.err.find("usage: downhill"), std::string::npos);
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(Program, PrefsToolSetsGetsDumpsAndDeletes)
{
    std::string p = "--prefs " + store + " prefs ";
    EXPECT_EQ(Downhill(p + "set Coins 120").code, 0);
    EXPECT_EQ(Downhill(p + "set GreenCurrentAirTime 2.5 --float").code, 0);
    EXPECT_EQ(Downhill(p + "set AdType SkipLevel --string").code, 0);

    Result get = Downhill(p + "get Coins");
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "120\n");

    Result dump = Downhill(p + "dump");
    EXPECT_EQ(dump.code, 0);
    // The dump is in key order, not in the order of setting: AdType was stored last and comes
    // first.
    EXPECT_EQ(dump.out, "AdType string SkipLevel\nCoins int 120\nGreenCurrentAirTime float 2.5\n");

    EXPECT_EQ(Downhill(p + "delete Coins").code, 0);
    // A missing key gives 1, which keeps it apart from the 2 of a malformed command below.
    Result missing = Downhill(p + "get Coins");
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("no key 'Coins'"), std::string::npos) << missing.err;

    // "lots" is no whole number and no kind was given, so the default integer kind refuses it;
    // this error has no usage line.
    Result bad = Downhill(p + "set Coins lots");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(Lines(bad.err), 1);
}

TEST_F(Program, SceneOutsideTheBuildListIsRefused)
{
    Result r = Downhill("--headless --frames 1 --prefs " + store + " --scene 99");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("scene 99 is not in the build list"), std::string::npos) << r.err;
}

TEST_F(Program, MissingInputOrConfigFileIsAClearError)
{
    Result input = Downhill("--headless --frames 1 --prefs " + store + " --input /nonexistent/taps.txt");
    EXPECT_EQ(input.code, 2);
    EXPECT_EQ(Lines(input.err), 1) << input.err;
    Result config = Downhill("--headless --frames 1 --prefs " + store + " --config /nonexistent/settings.json");
    EXPECT_EQ(config.code, 2);
    EXPECT_EQ(Lines(config.err), 1) << config.err;
}

TEST_F(Program, HeadlessDemoEndsWithTheSummaryLine)
{
    Result r = Downhill("--headless --frames 120 --seed 3 --prefs " + store);
    EXPECT_EQ(r.code, 0) << r.err;
    // The game time is exact, since 120 frames of a sixtieth of a second are 2.000 seconds. The
    // wall time and the speed vary with the machine, so only their form is matched.
    std::regex summary(R"(frames=120 game_time=2\.000 wall=[0-9.]+ speed=[0-9.]+x\n$)");
    EXPECT_TRUE(std::regex_search(r.out, summary)) << r.out;
}

// Lists the files beside the store whose names begin with the store's name and ".corrupt-". The
// whole prefix must match at position 0, so the store itself is not counted.
std::vector<std::string> AsideCopies(const std::string& store)
{
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(store).parent_path()))
        if (entry.path().filename().string().rfind(std::filesystem::path(store).filename().string() + ".corrupt-", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// The assertion ends only this function when the file cannot be opened; the calling test runs on.
void Write(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// SQLite's header, then nonsense: a store that was damaged, not somebody else's file.
const std::string kDamagedStore = std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a');

TEST_F(Program, CorruptStoreIsMovedAsideAndThePlayGoesOn)
{
    Write(store, kDamagedStore);
    Result r = Downhill("--headless --frames 5 --prefs " + store);
    EXPECT_EQ(r.code, 0) << r.err;
    // Exactly one copy, with the damaged bytes unchanged; the last command then shows that the
    // same path can be used as a store again.
    ASSERT_EQ(AsideCopies(store).size(), 1u);
    EXPECT_EQ(Slurp(AsideCopies(store)[0]), kDamagedStore);
    EXPECT_EQ(Downhill("--prefs " + store + " prefs dump").code, 0);
}

TEST_F(Program, AFileThatIsNoDatabaseNamedWithPrefsIsRefusedAndLeftAlone)
{
    const std::string list = "this is not a database, it is a shopping list";
    for (const char* command : {"--headless --frames 5", "prefs set Coins 5", "prefs dump"}) {
        // Written anew for each command, so each meets the same file, and a change made by one
        // can't carry over to the next.
        Write(store, list);
        Result r = Downhill(std::string("--prefs ") + store + " " + command);
        EXPECT_EQ(r.code, 2) << command;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("not a SQLite database"), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(store), list) << command;
        EXPECT_TRUE(AsideCopies(store).empty()) << command;
        EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
    }
}

TEST_F(Program, AnythingAtTheDefaultStorePathIsMovedAside)
{
    auto data = Scratch() / "xdg";
    std::filesystem::create_directories(data / "downhill");
    std::string defaultStore = (data / "downhill" / "prefs.sqlite").string();
    Write(defaultStore, "this is not a database, it is a shopping list");
    // No --prefs here, so the program picks the path itself from XDG_DATA_HOME. The same text that
    // is refused when named with --prefs is moved aside here, and the value is stored in a new
    // file.
    Result r = Downhill("prefs set Coins 5", "XDG_DATA_HOME=" + data.string());
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(AsideCopies(defaultStore).size(), 1u);
    EXPECT_EQ(Downhill("prefs get Coins", "XDG_DATA_HOME=" + data.string()).out, "5\n");
}

TEST_F(Program, PrefsWritesThatDoNotReachTheFileExit1WithOneLine)
{
    // A folder where the store should be, and a link to a device: neither can hold the values.
    auto folder = Scratch() / "folder.sqlite";
    std::filesystem::create_directories(folder);
    auto device = Scratch() / "device.sqlite";
    std::filesystem::create_symlink("/dev/null", device);
    // Three write commands against two paths make six runs; each must fail with 1, not 2, since
    // the command itself was well formed.
    for (const auto& path : {folder, device}) {
        for (const char* command : {"set Coins 5", "set AdType x --string", "delete Coins"}) {
            Result r = Downhill("--prefs " + path.string() + " prefs " + command);
            EXPECT_EQ(r.code, 1) << path << " " << command;
            EXPECT_EQ(Lines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
        }
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-journal")) << path;
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal")) << path;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The game itself plays on in memory.
    Result game = Downhill("--headless --frames 5 --prefs " + device.string());
    // For the game the same path is no failure: it exits with 0 and gives the reason on standard
    // output, where the prefs tool used standard error.
    EXPECT_EQ(game.code, 0) << game.err;
    EXPECT_NE(game.out.find("not a regular file"), std::string::npos) << game.out;
}

TEST_F(Program, JsonDumpGivesEveryValueBackExactlyAndThePlainDumpEscapes)
{
    struct Entry {
        std::string key, kind, value;
    };
    // The entries hold what would break a simple format: the smallest 32-bit integer, line breaks,
    // control bytes, quotes, non-ASCII text, an empty value, a negative zero and words that look
    // like options.
    const Entry entries[] = {
        {"Coins", "int", "-2147483648"},
        {"with space", "string", "two words"},
        {"line\nbreak", "string", "a\nb\tc\r"},
        {"bell\x07", "string", "\x1b[2J"},
        {"quote\"back\\slash", "string", "\"\\"},
        {"Ünïcödé ✓", "string", "日本"},
        {"empty", "string", ""},
        {"subnormal", "float", "1e-40"},
        {"negative zero", "float", "-0"},
        {"big", "float", "3.4028235e+38"},
        {"--int", "string", "--float"},
    };
    std::string p = "--prefs " + store + " prefs ";
    // Wraps a text in single quotes for the shell. A single quote inside closes the quoting, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    auto quoted = [](const std::string& text) {
        std::string q = "'";
        for (char c : text)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    for (const Entry& e : entries) {
        Result r = Downhill(p + "set --" + e.kind + " -- " + quoted(e.key) + " " + quoted(e.value));
        ASSERT_EQ(r.code, 0) << e.key << ": " << r.err;
    }
    Result json = Downhill(p + "dump --json");
    ASSERT_EQ(json.code, 0) << json.err;
    std::map<std::string, nlohmann::json> read;
    std::istringstream lines(json.out);
    // One object a line works because JSON writes a line break inside a text as an escape.
    for (std::string line; std::getline(lines, line);) {
        auto object = nlohmann::json::parse(line);
        read[object.at("key").get<std::string>()] = object;
    }
    ASSERT_EQ(read.size(), std::size(entries));
    for (const Entry& e : entries) {
        const auto& object = read[e.key];
        EXPECT_EQ(object.at("kind"), e.kind) << e.key;
        if (e.kind == "string") {
            EXPECT_EQ(object.at("value").get<std::string>(), e.value) << e.key;
        } else if (e.kind == "int") {
            EXPECT_EQ(object.at("value").get<long long>(), std::stoll(e.value));
        } else {
            // The expected text is read as a float too, so both sides are rounded alike. The sign
            // is checked on its own because -0 equals 0.
            float expected = std::strtof(e.value.c_str(), nullptr);
            EXPECT_EQ(object.at("value").get<float>(), expected) << e.key;
            EXPECT_EQ(std::signbit(object.at("value").get<float>()), std::signbit(expected)) << e.key;
        }
    }

    Result plain = Downhill(p + "dump");
    ASSERT_EQ(plain.code, 0);
    // One line for each entry, though a key and a value hold line breaks, because the plain dump
    // escapes them.
    EXPECT_EQ(Lines(plain.out), static_cast<int>(std::size(entries)));
    for (char c : plain.out)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    EXPECT_NE(plain.out.find("line\\nbreak string a\\nb\\tc\\r\n"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("bell\\x07 string \\x1b[2J\n"), std::string::npos) << plain.out;
}

TEST_F(Program, DoubleDashEndsTheOptionsOfThePrefsTool)
{
    std::string p = "--prefs " + store + " prefs ";
    EXPECT_EQ(Downhill(p + "set -- --k 5").code, 0);
    EXPECT_EQ(Downhill(p + "get -- --k").out, "5\n");
    EXPECT_EQ(Downhill(p + "set --string v -- --int").code, 0);
    EXPECT_EQ(Downhill(p + "get v").out, "--int\n");
    EXPECT_EQ(Downhill(p + "delete -- --k").code, 0);
    EXPECT_EQ(Downhill(p + "get -- --k").code, 1);
    EXPECT_EQ(Downhill(p + "set tiny 1e-40 --float").code, 0);
    EXPECT_EQ(Downhill(p + "get tiny").out, "1e-40\n");
}

TEST_F(Program, FilesReadAtStartAreRegularAndAtMost16MiB)
{
    auto big = Scratch() / "big.txt";
    {
        // The temporary stream is closed at the end of this statement, before the file grows to
        // 16777217 bytes, one over the limit.
        std::ofstream(big).put('#');
        std::filesystem::resize_file(big, 16u * 1024u * 1024u + 1u); // sparse: costs no disk
    }
    struct Case {
        std::string path, expected;
    };
    // Reading /dev/zero would never end, so a file's type has to be checked and not just its size.
    const Case cases[] = {
        {"/dev/zero", "not a regular file"},
        {Scratch().string(), "not a regular file"},
        {big.string(), "larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        for (const char* flag : {"--input", "--config"}) {
            Result r = Downhill("--headless --frames 1 --prefs " + store + " " + flag + " " + c.path);
            EXPECT_EQ(r.code, 2) << flag << " " << c.path;
            EXPECT_EQ(Lines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        }
    }
}

TEST_F(Program, TheTerminalShowsTheProgramsMessagesAndTheLogEveryDebugLine)
{
    std::string race = "--headless --scene 2 --frames 400 --autopilot --seed 1 --prefs " + store;
    Result quiet = Downhill(race);
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    // The log path is the same for each run, so it is read right after the quiet run, before the
    // next one writes to it.
    std::string log = Slurp(Scratch() / "test.log");
    EXPECT_NE(quiet.out.find("Scene loaded: "), std::string::npos) << quiet.out;
    EXPECT_NE(quiet.out.find("Autopilot: stage"), std::string::npos) << quiet.out;
    EXPECT_NE(quiet.out.find("frames=400 "), std::string::npos);
    EXPECT_EQ(quiet.out.find("Is In Ground Check Co_"), std::string::npos) << quiet.out.substr(0, 2000);
    EXPECT_NE(log.find("Is In Ground Check Co_"), std::string::npos);
    EXPECT_NE(log.find("Scene loaded: "), std::string::npos);

    Result verbose = Downhill(race + " --verbose");
    EXPECT_NE(verbose.out.find("Is In Ground Check Co_"), std::string::npos);
    std::filesystem::remove(Scratch() / "test.log");
    // This --log follows the one the helper puts in and takes its place, sending the debug lines
    // to standard output.
    Result toStdout = Downhill(race + " --log -");
    EXPECT_NE(toStdout.out.find("Is In Ground Check Co_"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Scratch() / "-"));
}

// At sixty frames a second, 4500 frames last 75 seconds, enough for the loader and both levels
// with some to spare.
TEST_F(Program, TheGliderGameOnAutopilotFromAFreshStoreWinsTwoLevelsAndSavesWhereItGot)
{
    // The loader's three seconds and two levels of about half a minute each.
    Result r = Downhill("--legacy --headless --autopilot --frames 4500 --seed 1 --prefs " + store);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("frames=4500 "), std::string::npos) << r.out;
    const std::string log = Slurp(Scratch() / "test.log");
    EXPECT_NE(log.find("No key found. Loading first level."), std::string::npos);
    EXPECT_NE(log.find("Scene loaded: Dune Drift (2)"), std::string::npos);
    // Read by a separate process, so the progress must have reached the file and not just the
    // running game's memory.
    EXPECT_EQ(Downhill("--prefs " + store + " prefs get LastScene").out, "3\n");
    EXPECT_EQ(Downhill("--prefs " + store + " prefs get LevelNumber").out, "3\n");
}
