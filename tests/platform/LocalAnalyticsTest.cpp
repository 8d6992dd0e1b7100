/*
 * Checks that local analytics writes events and user properties as JSON lines, reports its
 * dependency status from another thread, and moves its file aside once it grows past a limit. The
 * tests work on a temporary folder and judge the result by reading the files back through
 * ReadLines, which parses each line. Check turns the asynchronous status call into a blocking one.
 * Nothing is recorded until collection is enabled, so that call comes before the events a test
 * expects to find.
 */
#include "engine/core/Settings.h"
#include "engine/prefs/TempDir.h"
#include "platform/LocalAnalytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// parse throws on a line that is not complete JSON, so a torn or blank line fails the calling
// test. A file that cannot be opened gives an empty list.
std::vector<nlohmann::json> ReadLines(const std::string& path)
{
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        out.push_back(nlohmann::json::parse(line));
    return out;
}

// Blocks until the callback has run, since the callback writes to locals of this function by
// reference. -1 means no answer yet, which relies on the status values not being negative.
// `thread` is set before the atomic store, so it is visible to the caller once the loop sees the
// status.
platform::DependencyStatus Check(platform::LocalAnalytics& analytics, std::thread::id& thread)
{
    std::atomic<int> status{-1};
    analytics.CheckAndFixDependenciesAsync([&](platform::DependencyStatus s) {
        thread = std::this_thread::get_id();
        status = static_cast<int>(s);
    });
    while (status.load() < 0)
        std::this_thread::yield();
    return static_cast<platform::DependencyStatus>(status.load());
}

TEST(LocalAnalytics, WritesEventsAndPropertiesAsTimestampedJsonLinesOnlyWhileCollecting)
{
    engine::testing::TempDir dir;
    engine::Settings settings;
    platform::LocalAnalytics analytics(dir.path(), settings);
    std::thread::id thread;
    EXPECT_EQ(Check(analytics, thread), platform::DependencyStatus::Available);
    EXPECT_NE(thread, std::this_thread::get_id());

    // Collection is still off at this point, so this event must be missing from the file, as must
    // the one logged after it is switched off again.
    analytics.LogEvent("level_end", {{"level_name", "dropped"}});
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.SetUserProperty("sign_up_method", "Android");
    analytics.LogEvent("app_open");
    analytics.LogEvent("level_end", {{"level_name", "Green Level : 1"}, {"success", "true"}});
    analytics.SetAnalyticsCollectionEnabled(false);
    analytics.LogEvent("app_open");

    const auto lines = ReadLines(dir.path() + "/analytics.jsonl");
    // Three of the five calls fall inside the collecting period: the property and two events.
    // Fatal, because the indexing below needs all three.
    ASSERT_EQ(lines.size(), 3u);
    const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& line : lines)
        EXPECT_TRUE(std::regex_match(line.at("time").get<std::string>(), stamp)) << line.dump();
    EXPECT_EQ(lines[0].at("userProperty").at("name"), "sign_up_method");
    EXPECT_EQ(lines[0].at("userProperty").at("value"), "Android");
    EXPECT_EQ(lines[1].at("event"), "app_open");
    EXPECT_TRUE(lines[1].at("parameters").empty());
    EXPECT_EQ(lines[2].at("event"), "level_end");
    EXPECT_EQ(lines[2].at("parameters").at("level_name"), "Green Level : 1");
    EXPECT_EQ(lines[2].at("parameters").at("success"), "true");
}

TEST(LocalAnalytics, WithoutAFolderTheLinesStayInMemory)
{
    engine::Settings settings;
    platform::LocalAnalytics analytics("", settings);
    std::thread::id thread;
    EXPECT_EQ(Check(analytics, thread), platform::DependencyStatus::Available);
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("app_open");
    // Fatal, so that index 0 exists below.
    ASSERT_EQ(analytics.recentLines().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(analytics.recentLines()[0]).at("event"), "app_open");
    EXPECT_TRUE(analytics.filePath().empty());
}

TEST(LocalAnalytics, TheCheckReportsAnUnwritableFolderOrTheStatusTheSettingsName)
{
    engine::testing::TempDir dir;
    std::thread::id thread;
    {
        engine::Settings settings;
        // The folder is usable here, so the reported status can only come from the setting.
        settings.SetString("analytics.dependencyStatus", "UnavailableUpdaterequired");
        platform::LocalAnalytics analytics(dir.path(), settings);
        EXPECT_EQ(Check(analytics, thread), platform::DependencyStatus::UnavailableUpdaterequired);
    }
    {
        // The temporary stream closes at the end of the statement, leaving a regular file; no
        // folder can be created beneath it.
        std::ofstream(dir.path() + "/file") << "x"; // a file where the folder should be
        engine::Settings settings;
        platform::LocalAnalytics analytics(dir.path() + "/file/sub", settings);
        EXPECT_EQ(Check(analytics, thread), platform::DependencyStatus::UnavailablePermission);
    }
}

TEST(LocalAnalytics, PastItsSizeTheFileMovesAsideAndAFreshOneStartsAtOpeningAndWhileWriting)
{
    engine::testing::TempDir dir;
    const std::string file = dir.path() + "/analytics.jsonl";
    const std::string old = file + ".1";
    constexpr std::uintmax_t kLimit = 2000;
    // The error_code overload does not throw, so a file that does not exist counts as 0 bytes.
    auto size = [](const std::string& p) {
        std::error_code ec;
        const std::uintmax_t n = std::filesystem::file_size(p, ec);
        return ec ? std::uintmax_t{0} : n;
    };
    // Shared by all sessions, so the numbers keep rising and a lost, repeated or misplaced line
    // shows up as a gap.
    int logged = 0;
    auto play = [&](int events) {
        engine::Settings settings;
        platform::LocalAnalytics analytics(dir.path(), settings);
        // Set before collecting starts, so the small limit already holds for the first line of the
        // session.
        analytics.SetRotateBytes(kLimit);
        analytics.SetAnalyticsCollectionEnabled(true);
        for (int i = 0; i < events; ++i)
            analytics.LogEvent("level_end", {{"level_name", "Green Level : " + std::to_string(++logged)}});
    };
    auto numbers = [](const std::string& p) {
        std::vector<int> out;
        for (const auto& line : ReadLines(p)) {
            // Takes the digits after the last space: "Green Level : 37" gives 37.
            const std::string name = line.at("parameters").at("level_name");
            out.push_back(std::stoi(name.substr(name.rfind(' ') + 1)));
        }
        return out;
    };

    play(200); // each line is about 100 bytes: the file moves aside several times
    ASSERT_TRUE(std::filesystem::exists(old));
    EXPECT_LE(size(file), kLimit);
    EXPECT_GT(size(old), kLimit) << "it moves once past the limit, not before";
    // The 200 bytes leave room for the one line, of about 100, that crossed the limit.
    EXPECT_LE(size(old), kLimit + 200) << "and with the line that took it past";
    // Every line whole, the newest in the file, the ones just before them in the old one, in order.
    std::vector<int> kept = numbers(old);
    // The old file comes first because its lines are older. The current one may be empty if the
    // last event caused a move, and the checks still hold.
    const std::vector<int> current = numbers(file);
    kept.insert(kept.end(), current.begin(), current.end());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), 200);
    // The run has to be unbroken and end at 200, but need not start at 1, since each move replaces
    // the previous old file.
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], kept[i - 1] + 1);

    // A file left past the limit by an earlier session (one with a larger limit) moves aside as it opens.
    std::ofstream(file, std::ios::app) << std::string(3 * kLimit, ' ') << '\n';
    play(1);
    // Only the new event is here, so the oversized file moved before the write. The old file is
    // just measured, because its line of 6000 spaces is not JSON and would make ReadLines throw.
    EXPECT_EQ(numbers(file), std::vector<int>{201});
    EXPECT_GT(size(old), 3 * kLimit);
    // Below the limit the next session goes on in the same file.
    play(1);
    // Two lines of about 100 bytes are far below 2000, so opening again appends and keeps 201.
    EXPECT_EQ(numbers(file), (std::vector<int>{201, 202}));
}

} // namespace
