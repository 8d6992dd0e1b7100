// The glider HUD: its start, the pop-up levels, the countdown, Next and Redo, the interstitial cadence
// and the banner toggled once per run.
#include "LegacyFixture.h"

#include "engine/core/Prefab.h"
#include "game/services/AdService.h"
#include "platform/ScriptedAdsNetwork.h"

namespace legacytest {
namespace {

using platform::AdFormat;

// Every Open loads a new level scene with its own HUD, while the advert service made here outlives
// the loads, so the advert counts add up over a whole test and are never reset between scenes.
class Hud : public LegacyFixture {
protected:
    Hud()
    {
        // The raw pointer is taken before the move gives the network to the engine's services; the
        // tests script it and read its counts through that pointer.
        auto network = std::make_unique<platform::ScriptedAdsNetwork>();
        ads = network.get();
        platform::Services::Of(engine).SetAds(std::move(network));
        // Order matters: Loader takes index 0, so L1 and L2 are 1 and 2, the numbers given to Open
        // and saved as LastScene.
        engine::BuildList list;
        list.Add("Loader", [](engine::Scene&) {});
        for (const char* name : {"L1", "L2"})
            list.Add(name, [this](engine::Scene&) {
                Make("Level").AddComponent<LoadNextLevel>();
                Make("SceneManager").AddComponent<SceneManagerScript>();
                MakeHud();
            });
        engine.scenes().SetBuildList(std::move(list));
        auto& service = Make("AdService").AddComponent<AdService>();
        // Without this the service would go with the scene that is active now as soon as Open
        // loads another.
        engine::DontDestroyOnLoad(service.gameObject());
        adService = &service;
    }

    UIManager& Open(int buildIndex)
    {
        engine.scenes().LoadScene(buildIndex);
        // The frame lets the new scene's HUD start before instance is read. The reference belongs
        // to that scene, so take a new one after each load.
        Frames(1);
        return *UIManager::instance;
    }

    // A running total since the fixture was built, so a test that wants one screen's effect
    // compares it before and after.
    int Shows() const { return ads->Count("show", AdFormat::Interstitial); }

    platform::ScriptedAdsNetwork* ads = nullptr;
    AdService* adService = nullptr;
};

TEST_F(Hud, ItsStartShowsTheCountsAndThePopUpOnEveryThirdLevelFromTheFourth)
{
    struct Case {
        int levelNumber;
        bool popUp;
    };
    // The pop-up comes when the number less one divides by three, as for 4, 7 and 10. Level 1
    // would fit too (0 divides), hence its own row to show it is left out.
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true},
                          {5, false}, {7, true},  {10, true}, {11, false}};
    store->SetInt("coin", 17);
    // Two separate keys despite their names: levelNum feeds the label, LevelNumber decides the
    // pop-up. Different values here would expose a mix-up.
    store->SetInt("levelNum", 9);
    for (const Case& c : cases) {
        SCOPED_TRACE("LevelNumber " + std::to_string(c.levelNumber));
        store->SetInt("LevelNumber", c.levelNumber);
        UIManager& hud = Open(1);
        EXPECT_EQ(hud.popUpPanel->activeSelf(), c.popUp);
        EXPECT_EQ(hud.popUpNum, c.levelNumber);
        EXPECT_EQ(hud.coinText->text, "17");
        EXPECT_EQ(hud.levelNoText->text, "LEVEL 9");
        EXPECT_FLOAT_EQ(hud.BG->color.a, 0.0f);
    }
    store->DeleteKey("levelNum");
    EXPECT_EQ(Open(1).levelNoText->text, "LEVEL 1");
}

TEST_F(Hud, TheBannerIsToggledAtTheFirstStartOfTheRunOnly)
{
    for (int i = 0; i < 4; ++i)
        Open(1 + i % 2);
    // The scenes go 1, 2, 1, 2. As the call toggles, a second one would have hidden the banner,
    // which the zero below would catch.
    EXPECT_EQ(ads->Count("showView", AdFormat::Banner), 1);
    EXPECT_EQ(ads->Count("hideView", AdFormat::Banner), 0);
    EXPECT_TRUE(adService->isBannerShowing);
    EXPECT_FALSE(UIManager::onlyOnce);
    // Every start asks for the two adverts it may show.
    EXPECT_EQ(ads->Count("load", AdFormat::Interstitial), 4);
    EXPECT_EQ(ads->Count("load", AdFormat::Rewarded), 4);
}

TEST_F(Hud, ASecondHudInTheSceneStillDoesItsStartThenGoes)
{
    store->SetInt("coin", 3);
    UIManager& first = Open(1);
    UIManager::onlyOnce = true; // as if the first had started before the service was there
    // Held by Ref because the duplicate destroys itself: the Ref then tests false, where a plain
    // reference would dangle.
    engine::Ref<UIManager> second = &MakeHud();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(UIManager::instance.get(), &first);
    EXPECT_FALSE(UIManager::onlyOnce);
    // One load for each HUD, so the duplicate got through its start before it went.
    EXPECT_EQ(ads->Count("load", AdFormat::Interstitial), 2);
}

TEST_F(Hud, TheCountdownPutsTheGameInPlayThreeSecondsAfterTheStartButton)
{
    UIManager& hud = Open(1);
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::Start);
    hud.StartButton();
    EXPECT_FALSE(hud.startPanel->activeSelf());
    EXPECT_TRUE(hud.countDown->activeSelf());
    // The two waits stop at 2.95 s and 3.05 s, on either side of the three seconds, so the check
    // does not hang on the exact frame.
    Seconds(2.95);
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::Start);
    EXPECT_FALSE(hud.joystick->activeSelf());
    Seconds(0.1);
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::InGame);
    EXPECT_FALSE(hud.countDown->activeSelf());
    EXPECT_TRUE(hud.joystick->activeSelf());
}

TEST_F(Hud, InterstitialsComeOnEveryCountedResultScreenButThoseFindingAFourthCount)
{
    // The first level's screens count nothing.
    store->SetInt("LevelNumber", 1);
    UIManager& first = Open(1);
    ads->SetReady(AdFormat::Interstitial, adService->InterstitialAdUnitId, true);
    first.TurnOnUISuccess();
    first.TurnOnUIFail();
    EXPECT_EQ(UIManager::AdNum, 0);
    EXPECT_EQ(Shows(), 0);

    store->SetInt("LevelNumber", 2);
    std::vector<int> shownOn;
    for (int screen = 1; screen <= 13; ++screen) {
        UIManager& hud = Open(1 + screen % 2);
        // Made ready for every screen, so a missing show can come only from the cadence and not
        // from an advert that was not loaded.
        ads->SetReady(AdFormat::Interstitial, adService->InterstitialAdUnitId, true);
        const int before = Shows();
        // Mixing in a failure on every third screen shows that both result screens share one
        // counter.
        if (screen % 3 == 0)
            hud.TurnOnUIFail();
        else
            hud.TurnOnUISuccess();
        if (Shows() > before)
            shownOn.push_back(screen);
        EXPECT_EQ(UIManager::AdNum, screen);
    }
    // Screen n finds the count n - 1. Screens 5, 9 and 13 find 4, 8 and 12 and show nothing;
    // screen 1 finds 0, also a multiple of four, yet shows.
    EXPECT_EQ(shownOn, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 10, 11, 12}));

    // Without an advert loaded the request shows nothing, yet it counts.
    UIManager& last = Open(1);
    // This screen finds 13, a count that would show, so the advert not being ready is the sole
    // reason for the missing show.
    ads->SetReady(AdFormat::Interstitial, adService->InterstitialAdUnitId, false);
    last.TurnOnUISuccess();
    EXPECT_EQ(UIManager::AdNum, 14);
    EXPECT_EQ(Shows(), 10);
}

TEST_F(Hud, TheResultScreensShowTheirPanelsAndButtons)
{
    UIManager& hud = Open(1);
    hud.TurnOnUISuccess();
    EXPECT_TRUE(hud.levelComplete->gameObject().activeSelf());
    EXPECT_TRUE(hud.nextButton->gameObject().activeSelf());
    EXPECT_FALSE(hud.redoButton->gameObject().activeSelf());
    UIManager& again = Open(1);
    again.TurnOnUIFail();
    EXPECT_TRUE(again.levelFail->gameObject().activeSelf());
    EXPECT_TRUE(again.redoButton->gameObject().activeSelf());
    EXPECT_FALSE(again.nextButton->gameObject().activeSelf());
    again.ContinueButtonClicked();
    EXPECT_FALSE(again.popUpPanel->activeSelf());
}

TEST_F(Hud, NextTwiceBeforeTheNewSceneRaisesBothCountsTwiceAndSavesTheSameScene)
{
    store->SetInt("LevelNumber", 3);
    store->SetInt("levelNum", 3);
    UIManager& hud = Open(1);
    // Both presses fall in one frame, while L1 is still active. Each count goes from 3 to 5, but
    // the saved scene is 1 + 1 = 2 both times.
    InNextFrame([&] {
        hud.NextButton();
        hud.NextButton();
        EXPECT_EQ(store->GetInt("levelNum"), 5);
        EXPECT_EQ(store->GetInt("LevelNumber"), 5);
        EXPECT_EQ(store->GetInt("LastScene"), 2);
    });
    EXPECT_EQ(engine.scenes().GetActiveScene().name(), "L2");
    EXPECT_EQ(store->GetInt("LevelNumber"), 5);

    // Redo replays the scene and leaves the counts alone.
    InNextFrame([] { UIManager::instance->RestartButton(); });
    EXPECT_EQ(engine.scenes().GetActiveScene().name(), "L2");
    EXPECT_EQ(store->GetInt("levelNum"), 5);
    EXPECT_EQ(store->GetInt("LastScene"), 2);
}

} // namespace
} // namespace legacytest
