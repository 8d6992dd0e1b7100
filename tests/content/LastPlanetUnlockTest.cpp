#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/frontend/LevelSelector.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/PrefKeys.h"

namespace {

using contenttest::ContentFixture;

class LastPlanetUnlock : public ContentFixture {
protected:
    LastPlanetUnlock() { engine.scenes().SetBuildList(content::RaceBuildList()); }
    void OpenMenu()
    {
        ASSERT_TRUE(engine.scenes().LoadScene(content::kMainMenuBuildIndex));
        Frames(2);
    }
};

// Each planet's final claim opens the next; the last has none after it, and unlocks every planet without
// naming one that is not there.
TEST_F(LastPlanetUnlock, ClaimingTheLastPlanetUnlocksEveryPlanetAndTheMenuOpensOnItQuietly)
{
    const int lastRace = static_cast<int>(content::kMenuPlanets.size()) + 1;
    store->SetInt(PrefKeys::AvailablePlanets, 9);
    ASSERT_TRUE(engine.scenes().LoadScene(lastRace));
    Frames(1);
    engine::LogCapture log;
    UI_Manager::instance->CoinMultiplierClaimed(true);
    Frames(2);
    ASSERT_EQ(engine.scenes().GetActiveScene().buildIndex(), content::kMainMenuBuildIndex);
    EXPECT_EQ(store->GetInt(PrefKeys::AvailablePlanets), 9);
    EXPECT_EQ(LevelSelector::instance->selectedLevel, 9);
    EXPECT_EQ(log.Count("AvailablePlanets holds"), 0) << "nothing out of range was stored";
}

// A store that already holds a planet past the last is read at every menu visit: said once a session.
TEST_F(LastPlanetUnlock, APlanetPastTheLastIsReportedOnceASession)
{
    store->SetInt(PrefKeys::AvailablePlanets, 10);
    engine::LogCapture log;
    for (int visit = 0; visit < 3; ++visit) {
        OpenMenu();
        EXPECT_EQ(LevelSelector::instance->selectedLevel, 9) << visit;
    }
    EXPECT_EQ(log.Count("AvailablePlanets holds 10"), 1);
    EXPECT_EQ(store->GetInt(PrefKeys::AvailablePlanets), 10) << "the stored value is left as it was";
}

} // namespace
