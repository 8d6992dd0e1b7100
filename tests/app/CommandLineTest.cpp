/*
 * Checks the command-line parser against tables of argument lists, each with the options or the
 * error text it should give. The tests share no state and can run in any order. Where options are
 * read, an ASSERT on ok() comes first, so a line that fails to parse ends that test with the
 * parser's own message, while an EXPECT lets the remaining checks go on. One test also calls the
 * number parsers directly, since their limits are finer than the options show.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::ParseCommandLine;

// Flags without a value stand between options that take one, so a parser that let --headless or
// --autopilot swallow the next word would misread what follows.
TEST(CommandLine, ReadsTheHeadlessRun)
{
    auto r = ParseCommandLine({"--headless", "--frames", "7200", "--dt", "0.02", "--seed", "1", "--autopilot",
                               "--scene", "2", "--prefs", "/tmp/p.sqlite", "--input", "taps.txt"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 7200);
    EXPECT_DOUBLE_EQ(r.options.dt, 0.02);
    EXPECT_EQ(r.options.seed, 1u);
    EXPECT_TRUE(r.options.autopilot);
    EXPECT_EQ(r.options.scene, 2);
    EXPECT_EQ(r.options.prefsPath, "/tmp/p.sqlite");
    EXPECT_EQ(r.options.inputFile, "taps.txt");
}

TEST(CommandLine, ReadsThePrefsTool)
{
    struct Case {
        std::vector<std::string> args;
        app::PrefsAction action;
        std::string key, value;
        app::PrefsValueKind kind;
    };
    // Int is the kind when no type flag is given, even for commands that carry no value. The flag
    // may stand after the key and value or before them, and "-5" with its single dash is a value,
    // not an option.
    const Case cases[] = {
        {{"prefs", "dump"}, app::PrefsAction::Dump, "", "", app::PrefsValueKind::Int},
        {{"--prefs", "f", "prefs", "get", "Coins"}, app::PrefsAction::Get, "Coins", "", app::PrefsValueKind::Int},
        {{"prefs", "set", "Coins", "-5"}, app::PrefsAction::Set, "Coins", "-5", app::PrefsValueKind::Int},
        {{"prefs", "set", "GreenCurrentAirTime", "2.5", "--float"}, app::PrefsAction::Set, "GreenCurrentAirTime",
         "2.5", app::PrefsValueKind::Float},
        {{"prefs", "set", "--string", "AdType", "10Coins"}, app::PrefsAction::Set, "AdType", "10Coins",
         app::PrefsValueKind::String},
        {{"prefs", "delete", "UnlockCount"}, app::PrefsAction::Delete, "UnlockCount", "", app::PrefsValueKind::Int},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.prefsAction, c.action);
        EXPECT_EQ(r.options.prefsKey, c.key);
        EXPECT_EQ(r.options.prefsValue, c.value);
        EXPECT_EQ(r.options.prefsKind, c.kind);
    }
}

TEST(CommandLine, ReadsTheGhostsTool)
{
    struct Case {
        std::vector<std::string> args;
        app::GhostsAction action;
        std::string planet;
        int stage;
    };
    // A bare "ghosts" means list. Stage 0 stands for no stage, since real ones run from 1 to 10,
    // and both ends of that range appear here. Planet names come back in the case they were typed.
    const Case cases[] = {
        {{"ghosts"}, app::GhostsAction::List, "", 0},
        {{"--prefs", "p.sqlite", "ghosts", "list"}, app::GhostsAction::List, "", 0},
        {{"ghosts", "delete", "all"}, app::GhostsAction::DeleteAll, "", 0},
        {{"ghosts", "delete", "highgrass", "10"}, app::GhostsAction::Delete, "highgrass", 10},
        {{"--", "ghosts", "delete", "Green", "1"}, app::GhostsAction::Delete, "Green", 1},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.ghostsAction, c.action);
        EXPECT_EQ(r.options.ghostsPlanet, c.planet);
        EXPECT_EQ(r.options.ghostsStage, c.stage);
        // The --prefs option names a file and must not be taken for the prefs command, which would
        // set an action here.
        EXPECT_EQ(r.options.prefsAction, app::PrefsAction::None);
    }
}

TEST(CommandLine, RefusesBadLinesWithOneReason)
{
    struct Case {
        std::vector<std::string> args;
        std::string errorPart;
    };
    // Only part of each message is given, so the wording around it may change. The stages 0 and 11
    // lie just outside the range, and "--headless" and "--screenshot" are refused for lacking a
    // frame count, not for being unknown.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "missing value for --frames"},
        {{"--headless", "--frames", "ten"}, "--frames needs a whole number"},
        {{"--headless", "--frames", "-3"}, "--frames needs a whole number"},
        {{"--headless"}, "--headless needs --frames N"},
        {{"--dt", "0"}, "--dt needs seconds"},
        {{"--scene", "x"}, "--scene needs a build index"},
        {{"--window", "big"}, "--window needs WIDTHxHEIGHT"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
        {{"--prefs"}, "missing value for --prefs"},
        {{"prefs"}, "prefs needs dump, get, set or delete"},
        {{"prefs", "get"}, "wrong arguments for prefs get"},
        {{"prefs", "set", "Coins"}, "wrong arguments for prefs set"},
        {{"prefs", "wipe"}, "unknown prefs command 'wipe'"},
        {{"prefs", "dump", "--all"}, "unknown option '--all'"},
        {{"prefs", "get", "--k"}, "put -- before a key"},
        {{"ghosts", "delete"}, "wrong arguments for ghosts delete"},
        {{"ghosts", "delete", "Green"}, "wrong arguments for ghosts delete"},
        {{"ghosts", "delete", "Green", "11"}, "needs a stage from 1 to 10, got '11'"},
        {{"ghosts", "delete", "Green", "0"}, "needs a stage from 1 to 10"},
        {{"ghosts", "delete", "Green", "1", "2"}, "wrong arguments for ghosts delete"},
        {{"ghosts", "list", "Green"}, "wrong arguments for ghosts list"},
        {{"ghosts", "show"}, "unknown ghosts command 'show'"},
        {{"--", "ghost"}, "unexpected 'ghost' after --"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        // The first word identifies the failing row; it exists because no row has an empty list.
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << "got: " << r.error;
        // A line break would let one mistake look like two messages.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, DoubleDashEndsTheOptions)
{
    struct Case {
        std::vector<std::string> args;
        app::PrefsAction action;
        std::string key, value;
        app::PrefsValueKind kind;
    };
    // After "--" a word is taken as it stands. In the --string row "--int" is therefore the value
    // and the kind stays String. In the last row the first "--" ends the program's options, the
    // second those of prefs get, and the third is the key itself.
    const Case cases[] = {
        {{"prefs", "get", "--", "--k"}, app::PrefsAction::Get, "--k", "", app::PrefsValueKind::Int},
        {{"prefs", "delete", "--", "--json"}, app::PrefsAction::Delete, "--json", "", app::PrefsValueKind::Int},
        {{"prefs", "set", "--string", "v", "--", "--int"}, app::PrefsAction::Set, "v", "--int",
         app::PrefsValueKind::String},
        {{"prefs", "set", "--", "--k", "-5"}, app::PrefsAction::Set, "--k", "-5", app::PrefsValueKind::Int},
        {{"--prefs", "p", "--", "prefs", "get", "--", "--"}, app::PrefsAction::Get, "--", "", app::PrefsValueKind::Int},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.prefsAction, c.action);
        EXPECT_EQ(r.options.prefsKey, c.key);
        EXPECT_EQ(r.options.prefsValue, c.value);
        EXPECT_EQ(r.options.prefsKind, c.kind);
    }
    // Without a "--" before it the same word is an option again: here --json sets a flag, while in
    // the delete row above it was a key.
    auto json = ParseCommandLine({"prefs", "dump", "--json"});
    ASSERT_TRUE(json.ok()) << json.error;
    EXPECT_TRUE(json.options.prefsJson);
    // A lone dash is accepted as the value of --log and is not mistaken for an option.
    auto verbose = ParseCommandLine({"--headless", "--frames", "1", "--verbose", "--log", "-"});
    ASSERT_TRUE(verbose.ok()) << verbose.error;
    EXPECT_TRUE(verbose.options.verbose);
    EXPECT_EQ(verbose.options.logPath, "-");

    // These stay errors: a dashed key without "--", a set whose value is missing after "--", an
    // option placed after "--", where it is only a word, and --json given to get, which does not
    // take it.
    for (auto args : std::vector<std::vector<std::string>>{{"prefs", "get", "--k"},
                                                            {"prefs", "set", "k", "--int", "--"},
                                                            {"--", "--headless"},
                                                            {"prefs", "get", "--json", "k"}}) {
        auto r = ParseCommandLine(args);
        EXPECT_FALSE(r.ok()) << args.back();
    }
}

// The C library may report a range error for a subnormal result as well as for a true underflow,
// so a parser that refused on that report alone would fail the 1e-40 row. What counts is whether
// the result is finite and has not collapsed to zero.
TEST(CommandLine, AcceptsEveryFiniteNumberTheLibraryReadsSubnormalsIncluded)
{
    struct Case {
        const char* text;
        bool asDouble;
        bool asFloat;
    };
    // The columns say whether the text is accepted as a double and as a float. 3.4028235e38 is the
    // largest float, so 1e39 passes only as a double. "0x1p-3" is hexadecimal for 0.125. The last
    // rows want the whole text to be the number: a leading space, which the C library would skip,
    // and a trailing letter are both refused.
    const Case cases[] = {
        {"0.02", true, true},
        {"1e-40", true, true},        // subnormal as a float
        {"4.9e-324", true, false},    // the smallest subnormal double: a float rounds it to zero
        {"1e-310", true, false},
        {"-1.5e-45", true, true},     // the smallest float
        {"0x1p-3", true, true},
        {"3.4028235e38", true, true},
        {"1e39", true, false},        // beyond a float
        {"1e-400", false, false},     // underflows to zero
        {"1e999", false, false},
        {"inf", false, false},
        {"nan", false, false},
        {"", false, false},
        {" 1", false, false},
        {"1x", false, false},
    };
    for (const Case& c : cases) {
        // Only acceptance is compared, not the value that was read.
        double d = -1.0;
        float f = -1.0f;
        EXPECT_EQ(app::ParseFiniteDouble(c.text, d), c.asDouble) << c.text;
        EXPECT_EQ(app::ParseFiniteFloat(c.text, f), c.asFloat) << c.text;
    }
    // The same rule seen through an option: 1e-310 is tiny but above zero, so --dt takes it, while
    // a plain "0" is refused in the table of bad lines.
    auto r = ParseCommandLine({"--headless", "--frames", "1", "--dt", "1e-310"});
    EXPECT_TRUE(r.ok()) << r.error;
}

// Messages quote words from the command line, so a raw line break could forge a second log line
// and an escape byte could steer the terminal. Control characters must come out as visible
// escapes.
TEST(CommandLine, ErrorsStayOneLineWhateverTheWordsHold)
{
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"\n"}, "unknown option '\\n'"},
        {{"--frames", "1\nError: forged"}, "--frames needs a whole number of frames, got '1\\nError: forged'"},
        {{"prefs", "wipe\r\x1b[2J"}, "unknown prefs command 'wipe\\r\\x1b[2J'"},
        {{"--window", "\x07\x07"}, "--window needs WIDTHxHEIGHT, got '\\x07\\x07'"},
        {{"--", "\xc2\x9b" "31m"}, "unexpected '\\u009b31m' after --"},
        {{"prefs", "\x1b]0;t\x07", "--x"}, "unknown option '--x' for prefs '\\x1b]0;t\\x07'"},
        {{"--dt", "back\\slash"}, "--dt needs seconds between 0 and 1, got 'back\\\\slash'"},
        {{"--seed", std::string(300, '7') + "x"}, "--seed needs a whole number, got '" + std::string(200, '7') + "...'"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        ASSERT_FALSE(r.ok());
        // Compares only the beginning, so a message may go on after the quoted word.
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error);
        // Covers the whole message, including any tail the comparison above leaves out. The cast
        // keeps bytes past ASCII from counting as negative and failing.
        for (char ch : r.error)
            EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) << r.error;
    }
}
