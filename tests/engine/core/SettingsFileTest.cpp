/*
 * Checks what loading settings and reading text files report when they refuse their input, and
 * what state they leave behind. Three tests feed broken JSON to Settings::LoadText and search the
 * error for the place and the reason, and for things it must not repeat. The last one makes real
 * files, a pipe and oddly named paths in a temporary folder and reads them through TextFile::Read.
 * It then goes through Settings::LoadFile, where both kinds of failure, unreadable and unparsable,
 * come out as one error string.
 */
#include "engine/core/Settings.h"
#include "engine/core/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(Settings, ParseErrorsSayTheLineTheColumnAndWhatWasExpected)
{
    struct Case {
        const char* text;
        const char* where;
        const char* expected;
    };
    const Case cases[] = {
        {"{\n  \"ads\": {\n    \"sdkKey\": \"k\",\n  }\n}\n", "line 4, column 3", "expected string literal"},
        {"{\"a\": 1 \"b\": 2}", "line 1, column 11", "expected '}'"},
        {"{\"a\": tru}", "line 1, column 10", "expected a value"},
        {"{\n\"a\": [1, 2\n", "line 3, column 1", "expected ']'"},
        {"", "line 1, column 1", "expected"},
    };
    for (const Case& c : cases) {
        engine::Settings settings;
        // Set before the load so that a failed parse which cleared or half replaced the settings
        // would show.
        settings.SetString("kept", "yes");
        std::string error;
        EXPECT_FALSE(settings.LoadText(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(settings.GetString("kept"), "yes") << "a bad file keeps the old values";
    }
}

// Whatever the parser stopped on, the error says where and what was expected, and quotes nothing it read:
// the text may be a key whose closing quote is missing.
TEST(Settings, AParseErrorRightAfterASecretKeepsTheSecretOut)
{
    // The mix of digits and cases keeps runs of four from turning up in ordinary error wording, so
    // a match below means the key was quoted. Its 36 characters give 33 such runs.
    const std::string key = "Zx81Qw7e5RtY2uIo9pAs4dFg6hJk3lMn0bVc";
    struct Case {
        std::string after; // what follows the key's opening quote and the key
        const char* where;
        const char* said;
    };
    const Case cases[] = {
        {"", "line 2, column 50", "missing closing quote"},                       // the file ends
        {"\n}}\n", "line 2, column 50", "control character U+000A (LF) must be escaped"},
        {"\x01\"}}", "line 2, column 50", "control character U+0001 (SOH)"},
        {"\\q\"}}", "line 2, column 51", "forbidden character after backslash"},
        {"\\u12\"}}", "line 2, column 54", "must be followed by 4 hex digits"},
        {"\\ud800\"}}", "line 2, column 56", "surrogate"},
        {"\xff\"}}", "line 2, column 50", "ill-formed UTF-8"},
        {"\" x}}", "line 2, column 52", "expected '}'"},
        {"\"\x1b[2J}}", "line 2, column 51", "expected '}'"},
        {"\" \"next\": 1}}", "line 2, column 57", "expected '}'"},
        {"\",}}", "line 2, column 52", "expected string literal"},
    };
    for (const Case& c : cases) {
        // The second start has a t where the opening quote belongs. The parser tries to read true
        // and fails on the key's first letter, at column 14, so it never reaches the text in
        // c.after and the case's own place and reason don't apply.
        for (const std::string start : {"{\"ads\": {\n  \"sdkKey\": \"", "{\"ads\": {\n  \"sdkKey\": t"}) {
            const std::string text = start + key + c.after;
            engine::Settings settings;
            std::string error;
            EXPECT_FALSE(settings.LoadText(text, error)) << text;
            // Not the key, nor any piece of it long enough to help guess it.
            for (std::size_t i = 0; i + 4 <= key.size(); ++i)
                ASSERT_EQ(error.find(key.substr(i, 4)), std::string::npos) << text << " -> " << error;
            EXPECT_EQ(error.find("last read"), std::string::npos) << error;
            // Plain char may be signed; without the cast, bytes from 0x80 up would compare as
            // negative and fail.
            for (char ch : error)
                EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << error;
            if (start.back() == '"') {
                EXPECT_NE(error.find(c.where), std::string::npos) << text << " -> " << error;
                EXPECT_NE(error.find(c.said), std::string::npos) << text << " -> " << error;
            } else {
                // An unquoted value is a bad literal where the value starts.
                EXPECT_NE(error.find("line 2, column 14: syntax error while parsing value - invalid literal; expected a value"),
                          std::string::npos) << error;
            }
        }
    }
}

TEST(Settings, AnOverlongNumberGivesAShortLineWithItsPlace)
{
    struct Case {
        std::string text;
        const char* where;
    };
    // The place is where the number starts, not where it ends: in {"n": 1e99999} that is column 7.
    // All three values lie beyond the range of a double.
    const Case cases[] = {
        {"{\"a\": 1,\n \"n\": " + std::string(5000, '9') + "}", "line 2, column 7"},
        {"{\"n\": 1e99999}", "line 1, column 7"},
        {"{\"n\": -" + std::string(400, '9') + ".5}", "line 1, column 7"},
    };
    for (const Case& c : cases) {
        engine::Settings settings;
        std::string error;
        EXPECT_FALSE(settings.LoadText(c.text, error));
        EXPECT_LT(error.size(), 200u) << error;
        EXPECT_NE(error.find(std::string("not valid JSON at ") + c.where + ": a number too large to hold"),
                  std::string::npos) << error;
        // Each case's number contains 999, so this one search shows that none of them is quoted.
        EXPECT_EQ(error.find("999"), std::string::npos) << error;
    }
}

TEST(TextFile, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    auto dir = fs::temp_directory_path() / ("downhill-textfile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto small = dir / "small.json";
    // The unnamed stream closes at the end of the statement, so the content is on disk before
    // anything reads it.
    std::ofstream(small) << "{\"a\": 1}";
    auto limit = dir / "limit.txt";
    std::ofstream(limit) << std::string(1000, 'x');
    auto over = dir / "over.txt";
    std::ofstream(over) << std::string(1001, 'x');
    auto pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool read;
        const char* why;
    };
    // The limit is inclusive: 1000 bytes are read and 1001 are refused. A plain blocking open of
    // the pipe would hang here, since nothing ever opens it for writing.
    const Case cases[] = {
        {small.string(), true, ""},
        {limit.string(), true, ""},
        {over.string(), false, "is larger than 1000 bytes"},
        {"/dev/zero", false, "is a device, not a regular file"},
        {dir.string(), false, "is a folder, not a regular file"},
        {pipe.string(), false, "is a pipe, not a regular file"},
        {(dir / "missing").string(), false, "cannot open: No such file or directory"},
    };
    for (const Case& c : cases) {
        // Starts non-empty to show that a refused read clears the text instead of leaving the old
        // content.
        std::string text = "left over";
        std::string error;
        EXPECT_EQ(engine::TextFile::Read(c.path, text, error, 1000), c.read) << c.path;
        if (c.read) {
            EXPECT_EQ(text, c.path == small.string() ? "{\"a\": 1}" : std::string(1000, 'x'));
        } else {
            EXPECT_EQ(error, c.path + ": " + c.why);
            EXPECT_TRUE(text.empty());
        }
    }
    engine::Settings settings;
    std::string error;
    EXPECT_FALSE(settings.LoadFile("/dev/zero", error));
    EXPECT_EQ(error, "settings file /dev/zero: is a device, not a regular file");
    // A name may hold any byte; the error shows it escaped.
    const std::string odd = (dir / "odd\n\x1b[2J.json").string();
    // The lone brace fills column 1, so the missing rest is reported at column 2.
    std::ofstream(odd) << "{";
    EXPECT_FALSE(settings.LoadFile(odd, error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_NE(error.find("odd\\n\\x1b[2J.json: not valid JSON at line 1, column 2"), std::string::npos) << error;
    EXPECT_FALSE(settings.LoadFile((dir / "gone\x07").string(), error));
    EXPECT_NE(error.find("gone\\x07: cannot open"), std::string::npos) << error;
    fs::remove_all(dir);
}

} // namespace
