/*
 * Drives the Debug log and checks what reaches the log file, standard output and a LogCapture:
 * rotation when a file is opened and during a run, which kinds of line the terminal shows, and the
 * escaping of control bytes. Debug's settings are static and shared by the tests, so each test
 * that changes the console, verbosity or rotation limit sets it back. Output is flushed or the
 * file closed before it is read.
 */
#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Gives an empty string when the file cannot be opened, so a missing log shows up as a failed
// comparison.
std::string Slurp(const std::filesystem::path& p)
{
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DebugLog, LinesReachTheFileAndABigOldLogMovesAside)
{
    auto dir = std::filesystem::temp_directory_path() / ("downhill-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto log = dir / "downhill.log";
    {
        std::ofstream old(log);
        // The newline makes the file one byte larger than 5 MiB, which is what lets the strict
        // size check on the moved file pass.
        old << std::string(5 * 1024 * 1024, 'x') << '\n';
    }
    engine::Debug::SetConsoleEnabled(false);
    ASSERT_TRUE(engine::Debug::OpenLogFile(log.string()));
    engine::Debug::Log("Scene loaded: Demo (0)");
    engine::Debug::CloseLogFile();
    engine::Debug::SetConsoleEnabled(true);

    EXPECT_EQ(Slurp(log), "Scene loaded: Demo (0)\n") << "the new run starts a fresh file";
    EXPECT_GT(std::filesystem::file_size(dir / "downhill.log.1"), 5u * 1024u * 1024u) << "the old lines are kept";

    // A small log is appended to, not moved.
    ASSERT_TRUE(engine::Debug::OpenLogFile(log.string()));
    engine::Debug::SetConsoleEnabled(false);
    engine::Debug::LogError("no engine is running");
    engine::Debug::CloseLogFile();
    engine::Debug::SetConsoleEnabled(true);
    // The first line is still there, so opening a small file appends, and LogError adds the
    // "Error: " prefix itself.
    EXPECT_EQ(Slurp(log), "Scene loaded: Demo (0)\nError: no engine is running\n");
    std::filesystem::remove_all(dir);
}

TEST(DebugLog, ALogPastTheLimitDuringARunRotatesKeepingOneOldFile)
{
    auto dir = std::filesystem::temp_directory_path() / ("downhill-log-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto log = dir / "downhill.log";
    // 65536 bytes is not a multiple of the 100-byte line: 655 lines stay below it and the 656th
    // brings the file to 65600.
    const std::uintmax_t limit = 64 * 1024;
    engine::Debug::SetRotateBytes(limit);
    engine::Debug::SetConsoleEnabled(false);
    ASSERT_TRUE(engine::Debug::OpenLogFile(log.string()));
    const std::string line(99, 'x'); // 100 bytes with its newline
    std::uintmax_t largest = 0;
    for (int i = 0; i < 20000; ++i) { // 2 MB in all, thirty limits' worth
        engine::Debug::Log(line);
        if (i % 100 == 0) {
            // Flushed first, so the size on disk includes the lines logged so far.
            engine::Debug::Flush();
            largest = std::max(largest, std::filesystem::file_size(log));
        }
    }
    engine::Debug::Log("the last line");
    engine::Debug::CloseLogFile();
    engine::Debug::SetConsoleEnabled(true);
    // The limit outlives this test, so it is set to 4 MiB again for whatever runs next.
    engine::Debug::SetRotateBytes(4u * 1024u * 1024u);

    // The file may pass the limit by at most one line: 65600 is within the 65636 allowed here.
    EXPECT_LE(largest, limit + 100);
    EXPECT_LE(std::filesystem::file_size(log), limit + 100);
    EXPECT_NE(Slurp(log).find("the last line\n"), std::string::npos);
    // The old file must be over the limit, so rotation happens after the line that crosses it:
    // 65600 passes, 65500 would not.
    EXPECT_GT(std::filesystem::file_size(dir / "downhill.log.1"), limit);
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir))
        ++files;
    // Some thirty rotations leave two files, because each one replaces the previous old file.
    EXPECT_EQ(files, 2) << "the log and one old file";
    std::filesystem::remove_all(dir);
}

TEST(DebugLog, TheTerminalShowsMessagesWarningsErrorsAndProgressOnceASecond)
{
    ::testing::internal::CaptureStdout();
    engine::Debug::Log("Is In Ground Check Co_ 1");
    engine::Debug::Message("Scene loaded: Demo (0)");
    engine::Debug::LogWarning("careful");
    engine::Debug::LogError("broken");
    for (int i = 0; i < 50; ++i)
        engine::Debug::Progress("Autopilot: stage " + std::to_string(i));
    engine::Debug::Flush();
    std::string quiet = ::testing::internal::GetCapturedStdout();
    // A plain Log line stays off the terminal unless verbose is on, unlike Message, warnings and
    // errors.
    EXPECT_EQ(quiet.find("Is In Ground Check"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("Scene loaded: Demo (0)\n"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("Warning: careful\n"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("Error: broken\n"), std::string::npos) << quiet;
    // Fifty progress lines within a second: the first shows (unless one showed just before), no more.
    int progress = 0;
    for (std::size_t at = quiet.find("Autopilot: stage"); at != std::string::npos; at = quiet.find("Autopilot: stage", at + 1))
        ++progress;
    EXPECT_LE(progress, 1) << quiet;

    ::testing::internal::CaptureStdout();
    engine::Debug::SetVerbose(true);
    engine::Debug::Log("Is In Ground Check Co_ 2");
    for (int i = 0; i < 3; ++i)
        engine::Debug::Progress("Autopilot: verbose " + std::to_string(i));
    engine::Debug::SetVerbose(false);
    engine::Debug::Flush();
    std::string verbose = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(verbose.find("Is In Ground Check Co_ 2\n"), std::string::npos) << verbose;
    // Finding the last of three lines sent back to back shows that verbose lifts the once-a-second
    // limit on progress.
    EXPECT_NE(verbose.find("Autopilot: verbose 2\n"), std::string::npos) << verbose;
}

// A raw control byte in any line, whoever forgot to escape it, reaches neither the file, the terminal nor
// a capture: every call writes exactly one line.
TEST(DebugLog, EveryLineStaysOneLineAndCannotSteerTheTerminal)
{
    // The "csi" literal is split because a hex escape would otherwise swallow the digits 31 after
    // it. The last entry gives its length, since a plain literal would end at the zero byte and
    // lose it.
    const std::string hostile[] = {
        "\x1b[2J\x1b[31mred",  "bell\x07",          "carriage\rreturn", "two\nError: forged",
        "csi\xc2\x9b" "31m",   "broken\xff\xfe",    std::string("nul\0", 4),
    };
    using Write = void (*)(std::string_view);
    const Write writers[] = {engine::Debug::Log, engine::Debug::Message, engine::Debug::Progress,
                             engine::Debug::LogWarning, engine::Debug::LogError};
    auto dir = std::filesystem::temp_directory_path() / ("downhill-log-lines-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto log = dir / "downhill.log";
    ASSERT_TRUE(engine::Debug::OpenLogFile(log.string()));
    // Without verbose, the Log lines and most Progress lines would not reach the terminal and its
    // line count would fall short.
    engine::Debug::SetVerbose(true);
    engine::LogCapture capture;
    ::testing::internal::CaptureStdout();
    for (const std::string& text : hostile)
        for (Write write : writers)
            write("[" + text + "]");
    engine::Debug::SetVerbose(false);
    engine::Debug::CloseLogFile();
    const std::string terminal = ::testing::internal::GetCapturedStdout();
    const std::string file = Slurp(log);
    std::filesystem::remove_all(dir);

    const auto expectClean = [](const std::string& what, const std::string& text, long lines) {
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), lines) << what << ": " << text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            // Bytes from 0x80 up pass this check, so C1 controls need the next one: in UTF-8 they
            // are 0xc2 followed by 0x80 to 0x9f, as in the "csi" entry's 0xc2 0x9b.
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << what << " holds byte " << int(c);
            EXPECT_FALSE(c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0)
                << what << " holds a C1 control";
        }
        // Genuine error lines here start with "Error: [", so a match without the bracket could
        // come only from the raw newline inside the "two" entry.
        EXPECT_EQ(text.find("\nError: forged"), std::string::npos) << what;
    };
    // Seven texts through five writers make 35 lines.
    const long calls = static_cast<long>(std::size(hostile) * std::size(writers));
    expectClean("the file", file, calls);
    expectClean("the terminal", terminal, calls);
    // Captured lines are stored without their newline, so each is expected to hold none.
    ASSERT_EQ(capture.lines().size(), static_cast<std::size_t>(calls));
    for (const std::string& line : capture.lines())
        expectClean("a captured line", line, 0);
    EXPECT_NE(file.find("Warning: [two\\nError: forged]\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Error: [\\x1b[2J\\x1b[31mred]\n"), std::string::npos) << file;
}

} // namespace
