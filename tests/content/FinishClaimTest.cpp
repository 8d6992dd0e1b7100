// The autopilot at the win screen of the green planet: it claims the multiplier and watches the ad to its
// end, however early the ad lets it close, so that the next planet opens and the menu comes back; with no
// ad to be had it leaves by the menu button.
#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/math/Random.h"
#include "game/hud/UI_Manager.h"
#include "platform/Services.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using contenttest::ContentFixture;

struct AdSettings {
    const char* name;
    double fillRate;
    double closeAfter; // seconds into the ad when its close button shows (the ad lasts 5)
    bool unlocks;      // the claim's ad pays and opens the next planet
};

void PrintTo(const AdSettings& ads, std::ostream* os) { *os << ads.name; }

class FinishClaim : public ContentFixture, public testing::WithParamInterface<AdSettings> {
protected:
    FinishClaim()
    {
        hook = engine::Debug::AddCaptureHook([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~FinishClaim() override { engine::Debug::RemoveCaptureHook(hook); }

    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

    std::vector<std::string> lines;
    int hook = 0;
};

TEST_P(FinishClaim, TheAutopilotClaimsTheWinsMultiplierAndWatchesItsAdThrough)
{
    const AdSettings& ads = GetParam();
    engine.settings().SetNumber("ads.fillRate", ads.fillRate);
    engine.settings().SetNumber("ads.closeAfter", ads.closeAfter);
    engine::Random::InitState(1);
    platform::Services::Of(engine).headless = true;
    content::RaceOptions options;
    options.autopilot = true;
    engine.scenes().SetBuildList(content::RaceBuildList(options));
    ASSERT_TRUE(engine.scenes().LoadScene(2));
    Frames(60 * 5);
    UI_Manager::instance->EnableWinUI();
    const size_t opened = lines.size();

    // Back at the menu: through the claim within the ad's five seconds and a few looks, or through the
    // menu button once the taps on the claim have brought no ad for half a minute.
    int frames = 0;
    while (frames < 60 * 90 && engine.scenes().GetActiveScene().buildIndex() != content::kMainMenuBuildIndex) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(engine.scenes().GetActiveScene().buildIndex(), content::kMainMenuBuildIndex)
        << ads.name << ": still on the win screen after " << frames << " frames";
    const std::vector<std::string> after(lines.begin() + static_cast<std::ptrdiff_t>(opened), lines.end());
    const auto has = [&](const std::string& line) { return std::find(after.begin(), after.end(), line) != after.end(); };
    EXPECT_TRUE(has("Autopilot: tapping ClaimButton")) << ads.name;
    EXPECT_EQ(store->GetInt("AvailablePlanets"), ads.unlocks ? 1 : 0) << ads.name;
    EXPECT_EQ(has("Rewarded ad received reward"), ads.unlocks) << ads.name;
    EXPECT_EQ(has("Autopilot: tapping MenuButton"), !ads.unlocks) << ads.name;
    if (ads.unlocks) {
        EXPECT_LT(frames, 60 * 15) << ads.name << ": the claim took long";
        // The close button is pressed once, after the reward is on its way (on the win screen or, should
        // the menu come first, there): never to leave early.
        EXPECT_EQ(Count("Autopilot: tapping CloseButton") + Count("Autopilot: menu taps CloseButton"), 1) << ads.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Ads, FinishClaim,
                         testing::Values(AdSettings{"ads that fill", 1.0, 5.0, true},
                                         AdSettings{"ads that may be closed after a second", 1.0, 1.0, true},
                                         AdSettings{"no ads", 0.0, 5.0, false}),
                         [](const testing::TestParamInfo<AdSettings>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

} // namespace
