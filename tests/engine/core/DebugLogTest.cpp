#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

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
    EXPECT_EQ(Slurp(log), "Scene loaded: Demo (0)\nError: no engine is running\n");
    std::filesystem::remove_all(dir);
}

} // namespace
