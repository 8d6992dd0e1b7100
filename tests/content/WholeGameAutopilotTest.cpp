// The game on autopilot from a fresh store, as `downhill --headless --autopilot` plays it: the boot scene,
// the menu, the green planet won and its multiplier claimed through the ad watched to its end, which opens
// the desert planet; the menu opens on it and the autopilot plays and wins it, and goes on to the third.
// (bench_whole_game plays all ten.)
#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "platform/Services.h"

#include <string>
#include <vector>

namespace {

using contenttest::ContentFixture;

class WholeGameAutopilot : public ContentFixture {
protected:
    WholeGameAutopilot()
    {
        hook = engine::Debug::AddCaptureHook([this](std::string_view line) {
            const std::string text(line);
            if (text == "Reached" || text.rfind("Available planets - ", 0) == 0 ||
                text.rfind("Scene loaded: ", 0) == 0 || text == "Rewarded ad received reward" ||
                text.rfind("Autopilot: tapping ", 0) == 0 || text.rfind("Autopilot: menu taps ", 0) == 0)
                lines.push_back(text);
        });
    }
    ~WholeGameAutopilot() override { engine::Debug::RemoveCaptureHook(hook); }

    // Where a line comes, from `from` on; npos when it does not.
    size_t Find(const std::string& line, size_t from = 0) const
    {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i] == line)
                return i;
        return std::string::npos;
    }

    std::vector<std::string> lines;
    int hook = 0;
};

TEST_F(WholeGameAutopilot, EachWonPlanetsClaimOpensTheNextWhichTheMenuOpensOnAndTheAutopilotPlays)
{
    engine::Random::InitState(1);
    platform::Services::Of(engine).headless = true;
    content::RaceOptions options;
    options.autopilot = true;
    engine.scenes().SetBuildList(content::RaceBuildList(options));
    ASSERT_TRUE(engine.scenes().LoadScene(0));

    // Until the third planet's race (build index 4) has been ridden a little: two planets of about 26,000
    // frames each; the bound is generous.
    const int third = content::kMainMenuBuildIndex + 3;
    int frames = 0, inThird = 0;
    while (frames < 200'000 && inThird < 600) {
        Frames(1);
        ++frames;
        inThird = engine.scenes().GetActiveScene().buildIndex() == third ? inThird + 1 : 0;
    }
    ASSERT_EQ(inThird, 600) << "the third planet's race did not start within " << frames << " frames";

    // Each win: "Reached", the finish's claim, the ad's reward, the menu opening on the planet it opened,
    // and that planet's race.
    const std::vector<std::string> planets = {"GreenPlanet (2)", "DesertPlanet (3)", "LavaPlanet (4)"};
    size_t at = Find("Available planets - 0");
    ASSERT_NE(at, std::string::npos);
    for (int won = 0; won < 2; ++won) {
        const size_t race = Find("Scene loaded: " + planets[static_cast<size_t>(won)], at);
        const size_t reached = Find("Reached", race);
        const size_t claim = Find("Autopilot: tapping ClaimButton", reached);
        const size_t reward = Find("Rewarded ad received reward", claim);
        const size_t menu = Find("Scene loaded: MainMenu (1)", reward);
        const size_t opened = Find("Available planets - " + std::to_string(won + 1), menu);
        const size_t next = Find("Scene loaded: " + planets[static_cast<size_t>(won + 1)], opened);
        ASSERT_NE(race, std::string::npos) << planets[static_cast<size_t>(won)];
        ASSERT_NE(reached, std::string::npos) << planets[static_cast<size_t>(won)] << " was not won";
        ASSERT_NE(claim, std::string::npos) << "the multiplier was not claimed on " << planets[static_cast<size_t>(won)];
        ASSERT_NE(reward, std::string::npos) << "the claim's ad paid nothing";
        ASSERT_NE(menu, std::string::npos);
        ASSERT_NE(opened, std::string::npos) << "the menu did not open on planet " << won + 1;
        ASSERT_NE(next, std::string::npos) << "the menu did not play " << planets[static_cast<size_t>(won + 1)];
        // The menu button was never the way out of a win.
        for (size_t i = reached; i < menu; ++i)
            EXPECT_NE(lines[i], "Autopilot: tapping MenuButton");
        at = next;
    }
    EXPECT_EQ(store->GetInt("AvailablePlanets"), 2);
    EXPECT_EQ(store->GetInt("GreenCurrentCheckPoint"), 0) << "the won planet starts over";
    EXPECT_EQ(store->GetInt("DesertCurrentCheckPoint"), 0);
}

} // namespace
