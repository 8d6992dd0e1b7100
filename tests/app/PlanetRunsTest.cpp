// Runs the real program on every planet's race on autopilot, from a fresh store to the finish: every
// stage can be ridden through its gate, the bots race the rider on the way, and nothing in the planet's
// content is reported.
#include "app/ProgramRunner.h"
#include "content/Content.h"
#include "content/world/PlanetLook.h"
#include "game/progress/PrefKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using app_test::ProgramRun;
using app_test::ProgramRunner;

// What the autopilot logged at a gate (1-9) or at the finish (10) on its first way down.
struct Crossing {
    int place = 0;
    int riders = 0;
    int changes = 0;
};

std::map<int, Crossing> Crossings(const std::string& log)
{
    static const std::regex line(R"(Autopilot: (gate (\d)|finish) crossed at position (\d+)/(\d+) after (\d+) position changes)");
    std::map<int, Crossing> out;
    std::istringstream lines(log);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, line))
            continue;
        const int gate = m[2].matched ? std::stoi(m[2]) : 10;
        out.emplace(gate, Crossing{std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
        if (gate == 10)
            break; // past the finish the autopilot goes on through the menu
    }
    return out;
}

class PlanetRun : public testing::TestWithParam<int> {
protected:
    ProgramRun Downhill(const std::string& args)
    {
        return runner.Run("--prefs " + (runner.Dir() / "prefs.sqlite").string() + " " + args);
    }
    // Every line the game reports as wrong: a content problem, a warning, an error.
    static void ExpectNothingReported(const std::string& log, const std::string& run)
    {
        std::istringstream lines(log);
        for (std::string l; std::getline(lines, l);)
            EXPECT_TRUE(l.rfind("Error: ", 0) != 0 && l.rfind("Warning: ", 0) != 0 && l.find("MapGenerater:") == std::string::npos)
                << run << ": " << l;
    }

    ProgramRunner runner{"planet-run"};
};

TEST_P(PlanetRun, TheAutopilotRidesEveryStageThroughItsGateRacingTheBotsAndNothingIsReported)
{
    const int planet = GetParam();
    const LevelType type = content::kMenuPlanets[static_cast<size_t>(planet)];
    const std::string scene = "--headless --scene " + std::to_string(planet + 2) + " --autopilot";

    // From a fresh store to the finish: about 28,000 frames when nothing goes wrong.
    ProgramRun run = Downhill(scene + " --frames 36000 --seed 1");
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    ExpectNothingReported(run.log, "the whole race");
    std::map<int, Crossing> crossed = Crossings(run.log);
    ASSERT_EQ(crossed.count(10), 1u) << "the finish is reached\n" << run.log.substr(0, 3000);

    // Knocked off, the autopilot sometimes skips a stage through a rewarded ad: such a stage is ridden
    // again on its own, from a store that holds it, until its gate is crossed.
    for (int gate = 1; gate <= 9; ++gate) {
        for (unsigned seed = 2; !crossed.count(gate) && seed < 6; ++seed) {
            SCOPED_TRACE("gate " + std::to_string(gate) + ", seed " + std::to_string(seed));
            fs::remove(runner.Dir() / "prefs.sqlite");
            ASSERT_EQ(Downhill("prefs set " + PrefKeys::CheckPointKey(type) + " " + std::to_string(gate - 1) + " --int").code, 0);
            ProgramRun again = Downhill(scene + " --frames 6000 --seed " + std::to_string(seed));
            ASSERT_EQ(again.code, 0) << again.out << again.err;
            ExpectNothingReported(again.log, "stage " + std::to_string(gate - 1));
            for (const auto& [g, c] : Crossings(again.log))
                if (g == gate)
                    crossed.emplace(g, c);
        }
        EXPECT_EQ(crossed.count(gate), 1u) << "gate " << gate << " is never crossed";
    }

    // The bots race: on every stage the rider passes them or is passed, and on a good line it crosses the
    // gates mostly ahead of them.
    double places = 0;
    for (const auto& [gate, c] : crossed) {
        EXPECT_EQ(c.riders, 6) << "gate " << gate;
        EXPECT_GE(c.changes, 1) << "gate " << gate << ": the autopilot's place never changed on the stage";
        places += c.place;
    }
    EXPECT_LE(places / static_cast<double>(crossed.size()), 3.5) << "bots ahead of a good line at most gates";
}

INSTANTIATE_TEST_SUITE_P(MenuPlanets, PlanetRun, testing::Range(0, 10), [](const testing::TestParamInfo<int>& info) {
    return content::LookOf(content::kMenuPlanets[static_cast<size_t>(info.param)]).name;
});

} // namespace
