// Runs the real `downhill` program and checks what it prints and how it exits.
#include "app/ProgramRunner.h"
#include "engine/core/OutsideText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using app_test::ProgramRun;
using app_test::ProgramRunner;

// Gives each test its own runner, and with it an empty scratch folder and a store path where no
// file exists yet. Nothing a test saves can reach the next one.
class Program : public ::testing::Test {
protected:
    ProgramRun Downhill(const std::string& args, const ProgramRunner::Environment& environment = {})
    {
        return runner.Run(args, environment);
    }

    // Must stay declared before `store`, whose initializer asks the runner for its folder.
    ProgramRunner runner{"app-test"};
    std::string store = (runner.Dir() / "prefs.sqlite").string();
};

} // namespace

TEST_F(Program, BadArgumentsPrintAUsageLineAndExit2)
{
    // An unknown option, an option without its value, a value that is no number, and a store path
    // left out: all four are usage errors.
    for (const char* args : {"--bogus", "--frames", "--headless --frames x", "--prefs"}) {
        ProgramRun r = Downhill(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(ProgramRunner::CountLines(r.err), 2) << r.err; // the reason, then the usage line
        EXPECT_NE(r.err.find("usage: downhill"), std::string::npos);
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(Program, PrefsToolSetsGetsDumpsAndDeletes)
{
    // Each command is a process of its own, so a value read back has been through the store file.
    std::string p = "--prefs " + store + " prefs ";
    EXPECT_EQ(Downhill(p + "set Coins 120").code, 0);
    EXPECT_EQ(Downhill(p + "set GreenCurrentAirTime 2.5 --float").code, 0);
    EXPECT_EQ(Downhill(p + "set AdType SkipLevel --string").code, 0);

    ProgramRun get = Downhill(p + "get Coins");
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "120\n");

    ProgramRun dump = Downhill(p + "dump");
    EXPECT_EQ(dump.code, 0);
    // Sorted by key, not in the order of the sets: AdType was set last and comes first. Coins is
    // an int because its set named no kind.
    EXPECT_EQ(dump.out, "AdType string SkipLevel\nCoins int 120\nGreenCurrentAirTime float 2.5\n");

    EXPECT_EQ(Downhill(p + "delete Coins").code, 0);
    // A missing key exits with 1, while a value that cannot be parsed, as below, exits with 2.
    ProgramRun missing = Downhill(p + "get Coins");
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("no key 'Coins'"), std::string::npos) << missing.err;

    ProgramRun bad = Downhill(p + "set Coins lots");
    EXPECT_EQ(bad.code, 2);
    // Only the reason is printed here, without the usage line that bad program arguments get.
    EXPECT_EQ(ProgramRunner::CountLines(bad.err), 1);
}

TEST_F(Program, SceneOutsideTheBuildListIsRefused)
{
    ProgramRun r = Downhill("--headless --frames 1 --prefs " + store + " --scene 99");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("scene 99 is not in the build list"), std::string::npos) << r.err;
}

TEST_F(Program, MissingInputOrConfigFileIsAClearError)
{
    ProgramRun input = Downhill("--headless --frames 1 --prefs " + store + " --input /nonexistent/taps.txt");
    EXPECT_EQ(input.code, 2);
    EXPECT_EQ(ProgramRunner::CountLines(input.err), 1) << input.err;
    ProgramRun config = Downhill("--headless --frames 1 --prefs " + store + " --config /nonexistent/settings.json");
    EXPECT_EQ(config.code, 2);
    EXPECT_EQ(ProgramRunner::CountLines(config.err), 1) << config.err;
}

TEST_F(Program, HeadlessDemoEndsWithTheSummaryLine)
{
    ProgramRun r = Downhill("--headless --frames 120 --seed 3 --prefs " + store);
    EXPECT_EQ(r.code, 0) << r.err;
    // 120 frames make 2.000 s of game time, 60 frames to the second, however fast the machine is.
    // The wall time and the speed do depend on it, so any number passes there.
    std::regex summary(R"(frames=120 game_time=2\.000 wall=[0-9.]+ speed=[0-9.]+x\n$)");
    EXPECT_TRUE(std::regex_search(r.out, summary)) << r.out;
}

// Lists the files beside the store whose names start with the store's own name and ".corrupt-",
// for example "prefs.sqlite.corrupt-" and some ending. The directory's order is unspecified, so
// callers check the count before they take an element.
std::vector<std::string> AsideCopies(const std::string& store)
{
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(store).parent_path()))
        if (entry.path().filename().string().rfind(std::filesystem::path(store).filename().string() + ".corrupt-", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}


// SQLite's header, then nonsense: a store that was damaged, not somebody else's file.
const std::string kDamagedStore = std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a');

TEST_F(Program, CorruptStoreIsMovedAsideAndThePlayGoesOn)
{
    // 16 header bytes and 4080 of filler make 4096. The header's closing zero byte is part of it,
    // which is why its length is given explicitly.
    ProgramRunner::WriteFile(store, kDamagedStore);
    ProgramRun r = Downhill("--headless --frames 5 --prefs " + store);
    EXPECT_EQ(r.code, 0) << r.err;
    // Fatal on failure, because the next line takes element 0.
    ASSERT_EQ(AsideCopies(store).size(), 1u);
    EXPECT_EQ(ProgramRunner::ReadFile(AsideCopies(store)[0]), kDamagedStore);
    // The damaged file has left the path, so a later run must be able to use the store there
    // again.
    EXPECT_EQ(Downhill("--prefs " + store + " prefs dump").code, 0);
}

TEST_F(Program, AFileThatIsNoDatabaseNamedWithPrefsIsRefusedAndLeftAlone)
{
    const std::string list = "this is not a database, it is a shopping list";
    // Playing, writing and reading must all refuse the file; it is written afresh for each so that
    // one command cannot spoil the next case.
    for (const char* command : {"--headless --frames 5", "prefs set Coins 5", "prefs dump"}) {
        ProgramRunner::WriteFile(store, list);
        ProgramRun r = Downhill(std::string("--prefs ") + store + " " + command);
        EXPECT_EQ(r.code, 2) << command;
        EXPECT_EQ(ProgramRunner::CountLines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("not a SQLite database"), std::string::npos) << r.err;
        EXPECT_EQ(ProgramRunner::ReadFile(store), list) << command;
        EXPECT_TRUE(AsideCopies(store).empty()) << command;
        // SQLite's write-ahead file would show that the refused file had been opened as a database
        // after all.
        EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
    }
}

TEST_F(Program, AnythingAtTheDefaultStorePathIsMovedAside)
{
    // Without --prefs the program derives the store's path from XDG_DATA_HOME. The value given
    // here replaces the runner's default, so the test can put a file there beforehand. Unlike a
    // file named with --prefs, this one is moved aside and the command succeeds.
    auto data = runner.Dir() / "xdg";
    std::filesystem::create_directories(data / "downhill");
    std::string defaultStore = (data / "downhill" / "prefs.sqlite").string();
    ProgramRunner::WriteFile(defaultStore, "this is not a database, it is a shopping list");
    ProgramRun r = Downhill("prefs set Coins 5", {{"XDG_DATA_HOME", data.string()}});
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(AsideCopies(defaultStore).size(), 1u);
    EXPECT_EQ(Downhill("prefs get Coins", {{"XDG_DATA_HOME", data.string()}}).out, "5\n");
}

TEST_F(Program, PrefsWritesThatDoNotReachTheFileExit1WithOneLine)
{
    // A folder where the store should be, and a link to a device: neither can hold the values.
    auto folder = runner.Dir() / "folder.sqlite";
    std::filesystem::create_directories(folder);
    auto device = runner.Dir() / "device.sqlite";
    std::filesystem::create_symlink("/dev/null", device);
    for (const auto& path : {folder, device}) {
        // Deleting fails here as the sets do, for the kind of file and not for the missing key.
        for (const char* command : {"set Coins 5", "set AdType x --string", "delete Coins"}) {
            ProgramRun r = Downhill("--prefs " + path.string() + " prefs " + command);
            EXPECT_EQ(r.code, 1) << path << " " << command;
            EXPECT_EQ(ProgramRunner::CountLines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
        }
        // SQLite would put its side files next to the path, so their absence shows that it never
        // began to write there.
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-journal")) << path;
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal")) << path;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The game itself plays on in memory.
    ProgramRun game = Downhill("--headless --frames 5 --prefs " + device.string());
    // The same bad path that fails the prefs tool does not stop the game: it exits with 0 and
    // gives the reason on standard output.
    EXPECT_EQ(game.code, 0) << game.err;
    EXPECT_NE(game.out.find("not a regular file"), std::string::npos) << game.out;
}

TEST_F(Program, JsonDumpGivesEveryValueBackExactlyAndThePlainDumpEscapes)
{
    struct Entry {
        std::string key, kind, value;
    };
    // Each entry aims at one way to lose a value: the smallest int, line breaks and control bytes,
    // quotes and backslashes, text beyond ASCII, an empty string, a subnormal, a negative zero,
    // the largest float, and words that look like options.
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
    const auto quoted = ProgramRunner::ShellWord;
    for (const Entry& e : entries) {
        // The bare -- keeps the key "--int" and the values "--float" and "-2147483648" from being
        // read as options.
        ProgramRun r = Downhill(p + "set --" + e.kind + " -- " + quoted(e.key) + " " + quoted(e.value));
        ASSERT_EQ(r.code, 0) << e.key << ": " << r.err;
    }
    ProgramRun json = Downhill(p + "dump --json");
    ASSERT_EQ(json.code, 0) << json.err;
    std::map<std::string, nlohmann::json> read;
    std::istringstream lines(json.out);
    // One JSON object to a line, so a raw line break inside a key or a value would make the parse
    // throw.
    for (std::string line; std::getline(lines, line);) {
        auto object = nlohmann::json::parse(line);
        read[object.at("key").get<std::string>()] = object;
    }
    ASSERT_EQ(read.size(), std::size(entries));
    for (const Entry& e : entries) {
        // A missing key would get a null inserted here, and at() below throws on a null, so it
        // cannot pass unnoticed.
        const auto& object = read[e.key];
        EXPECT_EQ(object.at("kind"), e.kind) << e.key;
        if (e.kind == "string") {
            EXPECT_EQ(object.at("value").get<std::string>(), e.value) << e.key;
        } else if (e.kind == "int") {
            EXPECT_EQ(object.at("value").get<long long>(), std::stoll(e.value));
        } else {
            // strtof returns the subnormal 1e-40, where std::stof may throw out_of_range.
            float expected = std::strtof(e.value.c_str(), nullptr);
            EXPECT_EQ(object.at("value").get<float>(), expected) << e.key;
            // -0 and 0 compare equal, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(object.at("value").get<float>()), std::signbit(expected)) << e.key;
        }
    }

    ProgramRun plain = Downhill(p + "dump");
    ASSERT_EQ(plain.code, 0);
    // Still one line to an entry, although one key and its value hold line breaks.
    EXPECT_EQ(ProgramRunner::CountLines(plain.out), static_cast<int>(std::size(entries)));
    // The cast matters where char is signed: the UTF-8 bytes of the accented and Japanese text
    // would be negative and fail the comparison.
    for (char c : plain.out)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    EXPECT_NE(plain.out.find("line\\nbreak string a\\nb\\tc\\r\n"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("bell\\x07 string \\x1b[2J\n"), std::string::npos) << plain.out;
}

TEST_F(Program, DoubleDashEndsTheOptionsOfThePrefsTool)
{
    std::string p = "--prefs " + store + " prefs ";
    // After the -- the word "--k" is a key; with no kind named, 5 is stored as an int.
    EXPECT_EQ(Downhill(p + "set -- --k 5").code, 0);
    EXPECT_EQ(Downhill(p + "get -- --k").out, "5\n");
    // Options before the -- still count: --string applies, and "--int" is the value.
    EXPECT_EQ(Downhill(p + "set --string v -- --int").code, 0);
    EXPECT_EQ(Downhill(p + "get v").out, "--int\n");
    EXPECT_EQ(Downhill(p + "delete -- --k").code, 0);
    EXPECT_EQ(Downhill(p + "get -- --k").code, 1);
    EXPECT_EQ(Downhill(p + "set tiny 1e-40 --float").code, 0);
    // The float comes back in its short form, not with the long digits of its nearest binary
    // value.
    EXPECT_EQ(Downhill(p + "get tiny").out, "1e-40\n");
}

TEST_F(Program, FilesReadAtStartAreRegularAndAtMost16MiB)
{
    auto big = runner.Dir() / "big.txt";
    {
        // The temporary stream closes at the end of this statement, so the resize below works on a
        // finished file. Its size becomes 16777217 bytes, one past the limit.
        std::ofstream(big).put('#');
        std::filesystem::resize_file(big, 16u * 1024u * 1024u + 1u); // sparse: costs no disk
    }
    struct Case {
        std::string path, expected;
    };
    // /dev/zero has no end, so a program that tried to read it whole would never return; it has to
    // be refused by its kind, not by its size.
    const Case cases[] = {
        {"/dev/zero", "not a regular file"},
        {runner.Dir().string(), "not a regular file"},
        {big.string(), "larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        for (const char* flag : {"--input", "--config"}) {
            ProgramRun r = Downhill("--headless --frames 1 --prefs " + store + " " + flag + " " + c.path);
            EXPECT_EQ(r.code, 2) << flag << " " << c.path;
            EXPECT_EQ(ProgramRunner::CountLines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        }
    }
}

TEST_F(Program, TheTerminalShowsTheProgramsMessagesAndTheLogEveryDebugLine)
{
    std::string race = "--headless --scene 2 --frames 400 --autopilot --seed 1 --prefs " + store;
    ProgramRun quiet = Downhill(race);
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    const std::string& log = quiet.log;
    EXPECT_NE(quiet.out.find("Scene loaded: "), std::string::npos) << quiet.out;
    EXPECT_NE(quiet.out.find("Autopilot: stage"), std::string::npos) << quiet.out;
    EXPECT_NE(quiet.out.find("frames=400 "), std::string::npos);
    // The debug line belongs in the log alone unless --verbose or --log - brings it to standard
    // output. The failure message is cut to 2000 characters.
    EXPECT_EQ(quiet.out.find("Is In Ground Check Co_"), std::string::npos) << quiet.out.substr(0, 2000);
    EXPECT_NE(log.find("Is In Ground Check Co_"), std::string::npos);
    EXPECT_NE(log.find("Scene loaded: "), std::string::npos);

    ProgramRun verbose = Downhill(race + " --verbose");
    EXPECT_NE(verbose.out.find("Is In Ground Check Co_"), std::string::npos);
    // The runner puts its own --log before these arguments, so the program sees the option twice.
    ProgramRun toStdout = Downhill(race + " --log -");
    EXPECT_NE(toStdout.out.find("Is In Ground Check Co_"), std::string::npos);
    // Start removed the earlier runs' log, so a file here could only come from this run.
    EXPECT_FALSE(std::filesystem::exists(runner.LogPath())) << "the last --log wins";
    // A relative path: the child inherits the test's working directory, where a file named "-"
    // would appear if the dash were taken for a name.
    EXPECT_FALSE(std::filesystem::exists("-"));
}

TEST_F(Program, TheGliderGameOnAutopilotFromAFreshStoreWinsTwoLevelsAndSavesWhereItGot)
{
    // The loader's three seconds and two levels of about half a minute each.
    ProgramRun r = Downhill("--legacy --headless --autopilot --frames 4500 --seed 1 --prefs " + store);
    // 4500 frames at 60 to the second are 75 s, which leaves 72 s for the two levels after the
    // loader.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("frames=4500 "), std::string::npos) << r.out;
    const std::string& log = r.log;
    EXPECT_NE(log.find("No key found. Loading first level."), std::string::npos);
    EXPECT_NE(log.find("Scene loaded: Dune Drift (2)"), std::string::npos);
    // Read by new processes after the game has exited, so the progress must be in the file.
    EXPECT_EQ(Downhill("--prefs " + store + " prefs get LastScene").out, "3\n");
    EXPECT_EQ(Downhill("--prefs " + store + " prefs get LevelNumber").out, "3\n");
}

// What the program prints or logs about a word from outside (an argument, a file's name or contents)
// holds it escaped: it can neither steer the terminal nor forge a line of its own.
TEST_F(Program, OutsideTextReachesTheTerminalAndTheLogEscaped)
{
    // A screen clear with a colour change, a bell, a carriage return, a line break with a forged
    // error behind it, and the C1 control U+009B in UTF-8. The last literal is split because
    // "\x9b31" would be read as one longer hex escape.
    const std::string hostile[] = {"\x1b[2J\x1b[31m", "\x07", "\r", "\nError: forged", "\xc2\x9b" "31m"};
    const auto expectClean = [](const std::string& what, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            // Line breaks pass because messages end with them, and bytes from 0x80 up because they
            // may be UTF-8.
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << what << " holds byte " << int(c) << ": " << text;
            // 0xc2 followed by a byte below 0xa0 encodes U+0080 to U+009F, which the check above
            // lets through byte by byte.
            EXPECT_FALSE(c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0)
                << what << " holds a C1 control: " << text;
        }
        // The forged words may appear inside a line, where escaping leaves them, but not at the
        // start of one; the next check covers the start of the text.
        EXPECT_EQ(text.find("\nError: forged"), std::string::npos) << what << ": " << text;
        EXPECT_NE(text.rfind("Error: forged", 0), 0u) << what;
    };
    const std::string headless = "--headless --frames 5 --prefs " + store + " ";
    for (const std::string& h : hostile) {
        // Escaped here too, or a failing test would send the raw bytes to the terminal.
        SCOPED_TRACE(engine::OutsideText::Printable(h));
        // The bytes go into the file's name as well as its contents, since an error may quote
        // either.
        const auto script = runner.Dir() / ("taps" + h + ".txt");
        ProgramRunner::WriteFile(script.string(), "0 down 1" + h + "x 2\n");
        const auto config = runner.Dir() / ("settings" + h + ".json");
        // The outer brace is never closed, so the file is invalid JSON even for the U+009B case,
        // which a JSON string may hold.
        ProgramRunner::WriteFile(config.string(), "{\"links\": {\"rateUs\": \"https://x.org/" + h + "\"}");
        const std::pair<std::string, std::string> runs[] = {
            {"an argument", "--frames " + ProgramRunner::ShellWord(h)},
            {"an unknown option", ProgramRunner::ShellWord("--" + h)},
            {"a word in the input script", headless + "--input " + ProgramRunner::ShellWord(script.string())},
            {"the settings file", headless + "--config " + ProgramRunner::ShellWord(config.string())},
            {"a missing file", headless + "--input " + ProgramRunner::ShellWord((runner.Dir() / h).string())},
        };
        for (const auto& [what, args] : runs) {
            ProgramRun r = Downhill(args);
            EXPECT_EQ(r.code, 2) << what << ": " << r.err;
            // Errors in the arguments add the usage line to the reason, the others print the
            // reason alone. A line break let through would raise the count.
            EXPECT_EQ(ProgramRunner::CountLines(r.err), what == std::string("an argument") ||
                                                               what == std::string("an unknown option")
                                                           ? 2
                                                           : 1)
                << what << ": " << r.err;
            expectClean(what + " on standard error", r.err);
            expectClean(what + " on standard output", r.out);
            expectClean(what + " in the log", r.log);
        }
    }
}

// A settings file that breaks right after the SDK key: the error says where, and holds nothing of the key.
TEST_F(Program, TheSdkKeyIsNeverEchoedWhenTheSettingsFileBreaksAfterIt)
{
    const std::string key = "Zx81Qw7e5RtY2uIo9pAs4dFg6hJk3lMn0bVcXd2Kf8Lg1Nh5Pj7Rk3St9Uv0Wx6Yz4Ab2Cd8Ef1Gh3Ij5Kl7Mn9";
    const auto config = runner.Dir() / "settings.json";
    // Four ways to break: the file ends inside the string, a control byte stands in it, a stray
    // word follows the closed string, and \q is no JSON escape.
    for (const std::string& after : {std::string(), std::string("\x01\"}}"), std::string("\" x}}"), std::string("\\q")}) {
        ProgramRunner::WriteFile(config.string(), "{\"ads\": {\"sdkKey\": \"" + key + after);
        ProgramRun r = Downhill("--headless --frames 5 --prefs " + store + " --config " + config.string());
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("settings.json: not valid JSON at line 1, column "), std::string::npos) << r.err;
        // Searched in pieces of four characters, so even a fragment of the key quoted around the
        // error position fails the test.
        for (const std::string* text : {&r.err, &r.out, &r.log})
            for (std::size_t i = 0; i + 4 <= key.size(); ++i)
                ASSERT_EQ(text->find(key.substr(i, 4)), std::string::npos) << *text;
    }
}
