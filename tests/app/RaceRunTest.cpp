// Runs the real program on the green planet's race, twice on one store where the second run must take
// up what the first saved.
#include "app/ProgramRunner.h"
#include "content/race/TrackLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

using app_test::ProgramRun;
using app_test::ProgramRunner;

class RaceRun : public testing::Test {
protected:
    ProgramRun Downhill(const std::string& args)
    {
        return runner.Run("--prefs " + (runner.Dir() / "prefs.sqlite").string() + " " + args);
    }
    std::string Get(const std::string& key) { return Downhill("prefs get " + key).out; }

    ProgramRunner runner{"race-run"};
};

struct Report {
    int stage = -1;
    float z = 0;
};

// The autopilot's first line of a run: the stage it rides and where the player stands.
Report FirstReport(const std::string& log)
{
    std::smatch m;
    static const std::regex line(R"(Autopilot: stage (-?\d+), z (-?[0-9.]+))");
    if (!std::regex_search(log, m, line))
        return {};
    return {std::stoi(m[1]), std::stof(m[2])};
}

TEST_F(RaceRun, ASecondRunStartsAtTheStageTheFirstSaved)
{
    // Past the first gate: it comes after about 36 s of riding.
    ProgramRun first = Downhill("--headless --scene 2 --frames 3000 --autopilot --seed 1");
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    const Report start = FirstReport(first.log);
    ASSERT_EQ(start.stage, 0) << first.log.substr(0, 2000);
    ASSERT_EQ(Get("GreenCurrentCheckPoint").find('1'), 0u) << "the gate saved stage 1";
    const float airTime = std::stof(Get("GreenCurrentAirTime"));
    EXPECT_GT(airTime, 5.0f) << "the jumps of stage 0 were counted";

    ProgramRun second = Downhill("--headless --scene 2 --frames 30 --autopilot --seed 1");
    ASSERT_EQ(second.code, 0) << second.out << second.err;
    const Report resumed = FirstReport(second.log);
    EXPECT_EQ(resumed.stage, 1);
    // The riders stand where stage 1 starts, as far past its start as they stood past stage 0's.
    const auto& layout = content::GreenTrackLayout();
    EXPECT_NEAR(resumed.z - start.z, layout.stageStartZ[1] - layout.stageStartZ[0], 1.0f);
    EXPECT_EQ(std::stof(Get("GreenCurrentAirTime")), airTime) << "nothing saved before the next gate";
}

// Values the race uses as indices, as a damaged or hand-edited store may hold them.
TEST_F(RaceRun, NoStoredIndexCrashesTheRace)
{
    const std::pair<const char*, const char*> table[] = {
        {"GreenCurrentCheckPoint", "10"},  {"GreenCurrentCheckPoint", "-1"}, {"GreenCurrentCheckPoint", "1000000"},
        {"ActiveCharaterIndex", "11"},     {"ActiveCharaterIndex", "-1"},    {"ActiveCharaterIndex", "1000000"},
    };
    for (const auto& [key, value] : table) {
        SCOPED_TRACE(std::string(key) + " " + value);
        fs::remove(runner.Dir() / "prefs.sqlite");
        ASSERT_EQ(Downhill(std::string("prefs set ") + key + " " + value + " --int").code, 0);
        ProgramRun run = Downhill("--headless --scene 2 --frames 30 --autopilot");
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("frames=30"), std::string::npos) << run.out;
        EXPECT_NE(run.log.find(std::string(key) + " holds " + value), std::string::npos);
        EXPECT_EQ(Get(key).find(value), 0u) << "the stored value is left as it was";
    }
}

// Knocked off before any gate of the scene, the fail screen's respawn starts the race again at the saved
// stage: the race loads again, no replay needed.
TEST_F(RaceRun, TheCrashingAutopilotIsKnockedOffAndFindsItsWayBackThroughTheFailScreen)
{
    ProgramRun run = Downhill("--headless --scene 2 --frames 2000 --autopilot-crash --seed 1");
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    const size_t struck = run.log.find("Autopilot: struck");
    ASSERT_NE(struck, std::string::npos) << run.log.substr(0, 2000);
    const size_t respawn = run.log.find("Autopilot: tapping RespawnButton", struck);
    ASSERT_NE(respawn, std::string::npos);
    EXPECT_EQ(run.log.find("Autopilot: tapping ReplayButton"), std::string::npos) << "the respawn was enough";
    size_t loads = 0;
    for (size_t at = run.out.find("Scene loaded: GreenPlanet"); at != std::string::npos;
         at = run.out.find("Scene loaded: GreenPlanet", at + 1))
        ++loads;
    EXPECT_EQ(loads, 2u) << "the respawn loads the race again";
}

} // namespace
