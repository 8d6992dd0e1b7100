// Runs the real program headless on the glider levels: two runs of one seed must log the same analytics
// events, however long the analytics check takes on the wall clock.
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using app_test::ProgramRunner;

class HeadlessAnalytics : public testing::Test {
protected:
    // One run from a fresh store in a folder of its own; the events it logged, without their wall-clock
    // timestamps.
    std::vector<nlohmann::json> Run(const std::string& name, double checkLatency)
    {
        const auto folder = runner.Dir() / name;
        std::filesystem::create_directories(folder);
        ProgramRunner::WriteFile(folder / "settings.json",
                                 R"({"analytics": {"checkLatency": )" + std::to_string(checkLatency) + "}}");
        const auto run = runner.Run("--headless --legacy --autopilot --seed 11 --frames 3600 --prefs " +
                                    (folder / "prefs.sqlite").string() + " --config " +
                                    (folder / "settings.json").string());
        EXPECT_EQ(run.code, 0) << run.err;
        std::vector<nlohmann::json> events;
        std::istringstream in(ProgramRunner::ReadFile(folder / "analytics.jsonl"));
        for (std::string line; std::getline(in, line);) {
            nlohmann::json event = nlohmann::json::parse(line);
            event.erase("time");
            events.push_back(std::move(event));
        }
        return events;
    }

    ProgramRunner runner {"headless-analytics"};
};

TEST_F(HeadlessAnalytics, TwoRunsOfOneSeedLogTheSameEventsFromTheFirstLevelStartOnHoweverLongTheCheckTakes)
{
    // The second check takes longer than the whole run's frames do.
    const std::vector<nlohmann::json> quick = Run("quick", 0.0);
    const std::vector<nlohmann::json> slow = Run("slow", 1.0);
    ASSERT_GE(quick.size(), 4u);
    EXPECT_EQ(quick[0].value("userProperty", nlohmann::json()).value("name", ""), "sign_up_method");
    EXPECT_EQ(quick[1].value("event", ""), "app_open");
    EXPECT_EQ(quick[2].value("event", ""), "level_start");
    EXPECT_EQ(quick[2]["parameters"].value("level_name", ""), "1");
    EXPECT_EQ(quick[3].value("event", ""), "level_end");
    EXPECT_EQ(slow, quick);
}

} // namespace
