/*
 * Checks how the main menu pages between planets, locks those above the unlocked one and fades
 * into a race. A test writes the unlocked planet to the store, calls OpenMenu so that the menu
 * picks it up, then pages through the selector or with keys. The selector, the menu and the
 * showcase are compared with one another because all three must agree on the planet. The store
 * lives as long as the test, so a loop of cases overwrites the key before it opens the menu again.
 */
#include "MenuFixture.h"

#include "content/world/PlanetLook.h"
#include "engine/render/RenderSettings.h"
#include "game/frontend/LevelShowCaseManager.h"
#include "game/progress/PrefKeys.h"

namespace menutest {
namespace {

class LevelSelectorTest : public MenuFixture {
protected:
    LevelShowCaseManager& showcase() { return *selector().levelShowCaseManager; }
    // Gives the index of the active scenery set when exactly one is on, and the negated count when
    // several are. With sets 3 and 4 both on it returns -2, which matches no planet, so comparing
    // it with an index also catches a set left on after paging.
    int ActiveSet()
    {
        int active = -1, count = 0;
        for (size_t i = 0; i < showcase().sets.size(); ++i)
            if (showcase().sets[i]->activeSelf()) {
                active = static_cast<int>(i);
                ++count;
            }
        return count == 1 ? active : -count;
    }
};

TEST_F(LevelSelectorTest, TheMenuOpensOnTheHighestUnlockedPlanetAndPagingStopsAtTheEnds)
{
    struct Case {
        int available;
        int step; // +1 next, -1 previous
    };
    // Each case pushes against its own end: previous from planet 0 and next from planet 9 must
    // both leave the selection where it was.
    for (Case c : {Case{0, -1}, Case{9, +1}}) {
        store->SetInt(PrefKeys::AvailablePlanets, c.available);
        // The capture has to exist before OpenMenu, because the expected line is logged while the
        // menu opens.
        engine::LogCapture log;
        OpenMenu();
        EXPECT_TRUE(log.Contains("Available planets - " + std::to_string(c.available)));
        EXPECT_EQ(selector().selectedLevel, c.available);
        EXPECT_EQ(menu().currentSelectedPlanet, c.available);
        EXPECT_EQ(ActiveSet(), c.available);
        c.step > 0 ? selector().ShowNextLevel() : selector().ShowPreviousLevel();
        EXPECT_EQ(selector().selectedLevel, c.available);
        EXPECT_EQ(showcase().currentLevel, c.available);
    }
}

TEST_F(LevelSelectorTest, PagingToALockedPlanetShowsItsSceneryAndLocksPlay)
{
    store->SetInt(PrefKeys::AvailablePlanets, 2);
    OpenMenu();
    // Opening on planet 2 and paging three times reaches 5, so paging may pass the unlocked
    // planet; the lock affects playing, not looking.
    for (int i = 0; i < 3; ++i)
        selector().ShowNextLevel();
    Frames(1);
    EXPECT_EQ(selector().selectedLevel, 5);
    EXPECT_EQ(menu().currentSelectedPlanet, 5);
    EXPECT_EQ(ActiveSet(), 5);
    const auto& look = content::LookOf(content::kMenuPlanets[5]);
    auto& render = engine::RenderSettings::Get();
    EXPECT_EQ(render.fogColor, look.fog);
    EXPECT_EQ(render.ambientLight, look.ambient);
    EXPECT_EQ(render.skybox, showcase().skyboxMaterials[5]);
    EXPECT_TRUE(menu().planetLockedBG->activeSelf());
    EXPECT_FALSE(menu().playButton->interactable);
    // A press on the locked button does nothing.
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_FALSE(selector().busy());
}

TEST_F(LevelSelectorTest, PlayingAPlanetLoadsItsRaceAndTheFadeOutlivesTheMenu)
{
    struct Case {
        int planet;
        int buildIndex;
    };
    // The race for planet p sits at build index p + 2, so 0 loads scene 2 and 9 loads scene 11.
    for (Case c : {Case{0, 2}, Case{9, 11}}) {
        store->SetInt(PrefKeys::AvailablePlanets, c.planet);
        engine::LogCapture log;
        OpenMenu();
        ASSERT_TRUE(Tap("PlayButton"));
        // This reference is used again after the menu scene has gone, which works because the fade
        // image outlives that scene.
        engine::Image& fade = *selector().fadeBG;
        EXPECT_TRUE(fade.gameObject().activeSelf());
        // Half a second in, the screen is partly dark and the menu scene is still active; the load
        // comes with the next 0.6 s.
        Seconds(0.5);
        EXPECT_GT(fade.color.a, 0.2f);
        EXPECT_LT(fade.color.a, 1.0f);
        EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex(), 1);
        Seconds(0.6);
        ASSERT_TRUE(log.Contains("Loading")) << c.planet;
        ASSERT_TRUE(log.Contains("Loading Done")) << c.planet;
        EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex(), c.buildIndex);
        EXPECT_TRUE(Active("RaceOfPlanet" + std::to_string(c.planet)));
        EXPECT_FALSE(Active("MenuCanvas"));
        // The fade image came along and fades back in over the race.
        ASSERT_TRUE(selector().fadeBG);
        EXPECT_TRUE(fade.gameObject().activeSelf());
        Seconds(0.5);
        EXPECT_GT(fade.color.a, 0.0f);
        EXPECT_LT(fade.color.a, 0.9f);
        Seconds(0.6);
        EXPECT_FALSE(fade.gameObject().activeSelf());
        EXPECT_FALSE(selector().busy());
    }
}

TEST_F(LevelSelectorTest, AStoredPlanetOutsideTheShowcaseIsBroughtIntoRangeWithOneLine)
{
    struct Case {
        int stored;
        int shown;
    };
    // 14 is above the last planet and shows 9, -3 is below the first and shows 0. The stored
    // number itself must stay as it was.
    for (Case c : {Case{14, 9}, Case{-3, 0}}) {
        store->SetInt(PrefKeys::AvailablePlanets, c.stored);
        engine::LogCapture log;
        OpenMenu();
        EXPECT_EQ(log.Count("AvailablePlanets holds " + std::to_string(c.stored)), 1) << c.stored;
        EXPECT_EQ(selector().selectedLevel, c.shown);
        EXPECT_EQ(ActiveSet(), c.shown);
        EXPECT_EQ(Int(PrefKeys::AvailablePlanets), c.stored);
    }
}

TEST_F(LevelSelectorTest, KeysPageThePlanetsPlayAndAskBeforeQuitting)
{
    store->SetInt(PrefKeys::AvailablePlanets, 1);
    OpenMenu();
    Key("Left");
    EXPECT_EQ(selector().selectedLevel, 0);
    Key("Right");
    Key("Right");
    EXPECT_EQ(selector().selectedLevel, 2);
    Key("Return"); // planet 2 is locked
    EXPECT_FALSE(selector().busy());
    Key("Escape");
    EXPECT_TRUE(navigation().quitAsked());
    Key("Escape");
    EXPECT_FALSE(navigation().quitAsked());
    EXPECT_FALSE(engine.quitting());
    navigation().OpenRoster();
    // With the roster open, Right moves the previewed character from 0 to 1 and leaves the planet
    // at 2, which the later Left to planet 1 confirms.
    Key("Right");
    EXPECT_EQ(menu().currentShowingCharater, 1);
    Key("Escape");
    EXPECT_FALSE(navigation().rosterOpen());
    Key("Left");
    EXPECT_EQ(selector().selectedLevel, 1);
    Key("Return");
    EXPECT_TRUE(selector().busy());
    Key("Escape"); // while fading to the race nothing else happens
    EXPECT_FALSE(navigation().quitAsked());
}

TEST_F(LevelSelectorTest, EscapeThenEnterQuits)
{
    OpenMenu();
    Key("Escape");
    // Planet 0 is playable here, so Return would start a race if the open quit question did not
    // take the key first.
    Key("Return");
    EXPECT_TRUE(engine.quitting());
}

} // namespace
} // namespace menutest
