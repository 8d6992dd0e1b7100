// Runs the real program headless on the glider levels: two runs of one seed must log the same analytics
// events, however long the analytics check takes on the wall clock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class HeadlessAnalytics : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("downhill-headless-analytics-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // One run from a fresh store in a folder of its own; the events it logged, without their wall-clock
    // timestamps.
    std::vector<nlohmann::json> Run(const std::string& name, double checkLatency)
    {
        const fs::path folder = dir / name;
        fs::create_directories(folder);
        std::ofstream(folder / "settings.json") << R"({"analytics": {"checkLatency": )" << checkLatency << "}}";
        const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + DOWNHILL_BIN +
                                " --headless --legacy --autopilot --seed 11 --frames 3600" +
                                " --prefs " + (folder / "prefs.sqlite").string() +
                                " --config " + (folder / "settings.json").string() +
                                " --log " + (folder / "run.log").string() + " >/dev/null 2>&1 </dev/null";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::vector<nlohmann::json> events;
        std::ifstream in(folder / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            nlohmann::json event = nlohmann::json::parse(line);
            event.erase("time");
            events.push_back(std::move(event));
        }
        return events;
    }

    fs::path dir;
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
