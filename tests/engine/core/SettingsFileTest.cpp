/*
 * Checks how settings text and files are refused: malformed text must give a one-line error with
 * its position, and unreadable paths an error naming the path and the reason. The first test feeds
 * broken text straight to Settings::LoadText and makes sure that values set earlier survive. The
 * second creates real files, a folder and a pipe in a temporary directory, runs them through
 * TextFile::Read with a 1000-byte limit, then checks that Settings::LoadFile passes the same kind
 * of error on.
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
        settings.SetString("kept", "yes");
        std::string error;
        EXPECT_FALSE(settings.LoadText(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(settings.GetString("kept"), "yes") << "a bad file keeps the old values";
    }
}

TEST(TextFile, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse)
{
    // The process id keeps test runs going on at the same time out of each other's directory.
    auto dir = fs::temp_directory_path() / ("downhill-textfile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto small = dir / "small.json";
    // The unnamed stream is closed at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(small) << "{\"a\": 1}";
    auto limit = dir / "limit.txt";
    std::ofstream(limit) << std::string(1000, 'x');
    auto over = dir / "over.txt";
    std::ofstream(over) << std::string(1001, 'x');
    auto pipe = dir / "pipe";
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here,
    // so the reader has to refuse it without waiting.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool read;
        const char* why;
    };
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
        // Filled beforehand so that a failed read has to empty the output, not merely leave it
        // alone.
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
    fs::remove_all(dir);
}

} // namespace
