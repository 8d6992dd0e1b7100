/*
 * Checks the race display that UI_Manager runs: the countdown, pausing, the air time gauge and
 * labels, the coin and stage counters, the panels and the store page link. Each test builds the
 * race through RaceHud::Build, usually steps past the countdown, then calls UI_Manager directly or
 * lets a rider drive it and reads the results from the wired objects. Vibrations and refused links
 * are counted through their log lines, so a LogCapture has to exist before the action being
 * counted. Delays are tested by running frames to just before the expected moment and then just
 * past it.
 */
#include "game/race/RaceFixture.h"

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "game/progress/PrefKeys.h"
#include "game/services/HapticsService.h"
#include "platform/WebLinks.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using racetest::RaceFixture;

// The race with the whole display wired the way a scene wires it: labels, panels, the gauge and the bar,
// and the race camera's two sound sources, which the result panels silence.
class RaceHud : public RaceFixture {
protected:
    // Both settings are static and would last beyond the test. The opener in particular can be a
    // lambda that refers to the test's own local variables, so it must not remain installed.
    ~RaceHud() override
    {
        HapticsService::SwitchOff();
        WebLinks::SetOpener(nullptr);
    }

    Player_Manger& Build(LevelType levelType = LevelType::greenLevel)
    {
        Begin();
        MakeGround();
        MakeServices();
        GameObject& hud = uiManager->gameObject();
        auto child = [&](const char* name) -> GameObject& { return engine.CreateGameObject(name, &hud.transform()); };
        uiManager->levelIndicator = &child("LevelIndicator").AddComponent<engine::Text>();
        uiManager->coinCounter = &child("CoinCounter").AddComponent<engine::Text>();
        uiManager->levelCounter = &child("LevelCounter").AddComponent<engine::Text>();
        uiManager->airTimeIndicator = &child("AirTimeIndicator").AddComponent<engine::Text>();
        uiManager->pauseUI = &child("PauseUI");
        uiManager->failUI = &child("FailUI");
        uiManager->winUI = &child("WinUI");
        uiManager->welcomeUI = &child("WelcomeUI");
        uiManager->tutorial = &child("Tutorial");
        // Only these three are hidden here. The pause and fail panels are left alone, as the start
        // of the scene is expected to hide them.
        uiManager->winUI->SetActive(false);
        uiManager->welcomeUI->SetActive(false);
        uiManager->tutorial->SetActive(false);

        // The camera already exists at this point, so the two sound sources are added to its own
        // object and handed to it.
        CameraManager* camera = engine.FindObjectOfType<CameraManager>(true);
        ambient = &camera->gameObject().AddComponent<engine::AudioSource>();
        wind = &camera->gameObject().AddComponent<engine::AudioSource>();
        camera->ambientMusic = ambient;
        camera->windMusic = wind;

        ridersParent = &engine.CreateGameObject("Riders");
        Player_Manger& player = MakeRider(&ridersParent->transform(), "Player");
        MakeGameManager(player, levelType);
        End();
        return player;
    }

    // An empty list counts as not shown, so a display that was never wired cannot pass.
    bool GameplayShown() const
    {
        for (const auto& o : uiManager->gameplayUi)
            if (!o->activeSelf())
                return false;
        return !uiManager->gameplayUi.empty();
    }
    float GaugeScale() const { return uiManager->airTimeCounter->transform().localScale().x; }

    engine::AudioSource* ambient = nullptr;
    engine::AudioSource* wind = nullptr;
};

TEST_F(RaceHud, TheSceneStartsWithTheDisplayAndTheCountdownThenStartsTheRiders)
{
    Player_Manger& player = Build();
    // Both panels are forced on, so finding them hidden one frame later proves that the start of
    // the scene hid them.
    uiManager->failUI->SetActive(true);
    uiManager->pauseUI->SetActive(true);
    Frames(1);
    EXPECT_TRUE(GameplayShown()) << "the countdown sequence shows the display at once";
    EXPECT_FALSE(uiManager->failUI->activeSelf());
    EXPECT_FALSE(uiManager->pauseUI->activeSelf());
    EXPECT_FALSE(countdown->activeSelf());
    EXPECT_EQ(uiManager->levelIndicator->text, engine.scenes().GetActiveScene().name());

    // The graphic at 0.5 s of game time, the start 3 s after it.
    while (engine.clockTime() < 0.45)
        Frames(1);
    EXPECT_FALSE(countdown->activeSelf());
    // Carries the clock from about 0.45 s past the 0.5 s mark, so the graphic is seen hidden just
    // before it and shown just after.
    Seconds(0.1);
    EXPECT_TRUE(countdown->activeSelf());
    // The riders start at 0.5 + 3 = 3.5 s, so this again stops just short and the next 0.1 s
    // crosses the mark.
    while (engine.clockTime() < 3.45)
        Frames(1);
    EXPECT_FALSE(player.canRun);
    Seconds(0.1);
    EXPECT_TRUE(player.canRun);
    EXPECT_TRUE(countdown->activeSelf()) << "the graphic's own animation ends it";
}

TEST_F(RaceHud, PauseFreezesTimeBehindThePanelAndResumeAlwaysReturnsToFullSpeed)
{
    Player_Manger& player = Build();
    Seconds(1.0);
    // Slowed as after a gate: the pause leaves the physics step as it finds it.
    TimeManager::instance->DoSlowmotionNonStop();
    uiManager->Pause();
    EXPECT_TRUE(uiManager->pauseUI->activeSelf());
    EXPECT_FALSE(uiManager->gameplayUi[0]->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // This is slow motion's step, a tenth of the normal 0.02 s; the pause only takes the time
    // scale to 0.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.002f);

    const auto steps = engine.fixedStepCount();
    const double clock = engine.clockTime();
    // Ten seconds is far more than the countdown had left, so a countdown running on real time
    // would have started the rider during the pause.
    Seconds(10.0);
    EXPECT_EQ(engine.fixedStepCount(), steps) << "no physics step while frozen";
    EXPECT_EQ(engine.clockTime(), clock);
    EXPECT_FALSE(player.canRun) << "the countdown holds too";

    engine::LogCapture log;
    // The graphic is forced on so that its disappearance can be credited to Resume.
    countdown->SetActive(true);
    uiManager->Resume();
    EXPECT_EQ(log.Count("Res"), 1);
    // Resume goes to full speed with a 0.02 s step, not back to the slow motion that was running
    // before the pause.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(uiManager->pauseUI->activeSelf());
    EXPECT_TRUE(GameplayShown());
    EXPECT_FALSE(countdown->activeSelf()) << "showing the display hides the countdown graphic";

    // The countdown picks up where it stood: 2.5 s of game time were still to run.
    Seconds(2.4);
    // About 0.1 s of the countdown is left here, and the next 0.2 s passes its end.
    EXPECT_FALSE(player.canRun);
    Seconds(0.2);
    EXPECT_TRUE(player.canRun);
}

TEST_F(RaceHud, TheGaugeFillsOverTwoSecondsAndPulsesOnceAboveThem)
{
    Build();
    FirstFrameWithoutCountdown();
    HapticsService::SwitchOn();
    engine::LogCapture log;
    // The smallest float greater than 2, which pins the rule down to strictly more than two
    // seconds.
    const float justAbove = std::nextafter(2.0f, 3.0f);

    // One call of UpdateAirTime with the state expected after it. The steps form a single growing
    // jump, so each depends on those before it, and the vibrations are a running total.
    struct Step {
        float airTime;
        float fill;
        bool pulsing;
        int vibrations; // so far
    };
    const std::vector<Step> jump = {
        {0.5f, 0.25f, false, 0},
        {1.9999992f, 1.9999992f / 2.0f, false, 0}, // forty ticks of 0.05
        {2.0f, 1.0f, false, 0},                    // exactly 2 s fills the gauge but does not pulse
        {justAbove, 1.0f, true, 1},
        {2.05f, 1.0f, true, 1}, // the same jump neither restarts it nor vibrates again
        {3.5f, 1.0f, true, 1},
    };
    int firstTween = 0;
    for (const Step& s : jump) {
        SCOPED_TRACE(s.airTime);
        uiManager->UpdateAirTime(s.airTime, 0.0f);
        // The fill is the air time divided by 2 and stops at 1, so 0.5 s gives 0.25 and 3.5 s
        // still gives 1.
        EXPECT_FLOAT_EQ(uiManager->airTimeCounter->fillAmount, s.fill);
        EXPECT_EQ(uiManager->isAirTimeStrobing, s.pulsing);
        EXPECT_EQ(log.Count("Haptics: medium impact"), s.vibrations);
        // Keeps the id of the first pulse; later steps must show the same id, which proves that
        // the animation was not started anew. 0 means that none has been seen yet.
        if (s.pulsing && firstTween == 0)
            firstTween = uiManager->airTimeTween;
        if (s.pulsing) {
            EXPECT_EQ(uiManager->airTimeTween, firstTween);
        }
        // The standing rider passes its own zero every frame: that neither stops nor restarts the pulse.
        Frames(1);
    }

    // It grows toward 1.25 times over 0.3 s and swings back and forth.
    float largest = 0.0f, smallestAfterPeak = 10.0f;
    // The minimum is only tracked once the scale has passed 1.2, because the gauge starts at 1 and
    // would otherwise meet the check without ever swinging back. If the peak is never reached, the
    // minimum stays at 10 and the check fails.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        largest = std::max(largest, GaugeScale());
        if (largest > 1.2f)
            smallestAfterPeak = std::min(smallestAfterPeak, GaugeScale());
    }
    EXPECT_NEAR(largest, 1.25f, 0.02f);
    EXPECT_LT(smallestAfterPeak, 1.05f);
    // The pulse repeats until it is cancelled, so the same tween must still be running after
    // several swings.
    EXPECT_TRUE(engine::Tween::IsTweening(firstTween));

    // Landing cancels it and puts the gauge back at unit scale; the next long jump pulses again.
    uiManager->CancelAirTime();
    EXPECT_FALSE(engine::Tween::IsTweening(firstTween));
    EXPECT_EQ(GaugeScale(), 1.0f);
    EXPECT_FALSE(uiManager->isAirTimeStrobing);
    Frames(5);
    EXPECT_EQ(GaugeScale(), 1.0f);
    uiManager->CancelAirTime(); // nothing running: nothing changes
    EXPECT_FALSE(uiManager->isAirTimeStrobing);

    uiManager->UpdateAirTime(0.05f, 0.0f);
    EXPECT_FLOAT_EQ(uiManager->airTimeCounter->fillAmount, 0.025f);
    // A jump after a landing gets a new tween and a second vibration, since the cancel cleared the
    // strobing flag.
    uiManager->UpdateAirTime(2.1f, 0.0f);
    EXPECT_TRUE(uiManager->isAirTimeStrobing);
    EXPECT_NE(uiManager->airTimeTween, firstTween);
    EXPECT_EQ(log.Count("Haptics: medium impact"), 2) << "one medium impact per long jump";
}

TEST_F(RaceHud, ARidersFlightOfTwoSecondsPulsesTheGaugeWithOneVibration)
{
    Player_Manger& player = Build();
    FirstFrameWithoutCountdown();
    HapticsService::SwitchOn();
    player.StartRunning();
    // A kinematic body is not pulled down by gravity, so the rider stays at the height the test
    // gives it until the test moves it again.
    player.m_Rigidbody->isKinematic = true;
    Frames(2);
    engine::LogCapture log;
    player.transform().SetPosition({0, 60, 0});
    // The rider's own routine counts the jump; the display follows it frame by frame.
    while (player.airTime <= 2.0f) {
        ASSERT_FALSE(uiManager->isAirTimeStrobing) << player.airTime;
        Frames(1);
    }
    Frames(1); // the display hears of the tick in the rider's next frame
    EXPECT_TRUE(uiManager->isAirTimeStrobing);
    // The flight goes on for another second above the threshold, and this must not add a second
    // vibration.
    Seconds(1.0);
    EXPECT_EQ(log.Count("Haptics: medium impact"), 1);
    // Bringing the rider down to height 5 ends the jump. The landing is expected to cancel the
    // pulse, reset the scale and hide the gauge.
    player.transform().SetPosition({0, 5, player.transform().position().z});
    Frames(2);
    EXPECT_FALSE(uiManager->isAirTimeStrobing);
    EXPECT_EQ(GaugeScale(), 1.0f);
    EXPECT_FALSE(uiManager->airTimeCounter->gameObject().activeSelf());
}

TEST_F(RaceHud, AirTimeLabelShowsThePlanetsTotalTruncated)
{
    Build();
    FirstFrameWithoutCountdown();
    // The fraction is cut off, not rounded, so 0.99 shows 0 and 57.95 shows 57. The gauge's own
    // air time is passed as 0 throughout, since only the total feeds this label.
    const std::vector<std::pair<float, const char*>> cases = {
        {0.0f, "Air Time : 0"}, {0.99f, "Air Time : 0"}, {3.9f, "Air Time : 3"},
        {10.0f, "Air Time : 10"}, {57.95f, "Air Time : 57"},
    };
    for (const auto& [total, text] : cases) {
        uiManager->UpdateAirTime(0.0f, total);
        EXPECT_EQ(uiManager->airTimeIndicator->text, text) << total;
    }
}

// What the store holds before the scene is built, and the two label texts expected once it runs.
struct CounterCase {
    LevelType level;
    int storedCheckPoint; // -1: the key is missing (other negative values are stored)
    int storedCoins;      // -1: the key is missing
    const char* stage;
    const char* balance;
};

class HudCounters : public RaceHud, public testing::WithParamInterface<CounterCase> {};

TEST_P(HudCounters, ShowTheBalanceReadAtTheStartAndTheStageOneBased)
{
    const CounterCase& c = GetParam();
    // Planet 4 has no key; a green key must not leak into its counter.
    const std::string key = PrefKeys::HasPlanetKeys(c.level) ? PrefKeys::CheckPointKey(c.level) : "GreenCurrentCheckPoint";
    if (c.storedCheckPoint != -1)
        store->SetInt(key, c.storedCheckPoint);
    if (c.storedCoins >= 0)
        store->SetInt("Coins", c.storedCoins);
    Build(c.level);
    FirstFrameWithoutCountdown();
    Frames(2);
    // The default of -1 separates a missing key from a stored 0, so this passes only if the start
    // really wrote the balance.
    EXPECT_EQ(store->GetInt("Coins", -1), c.storedCoins < 0 ? 0 : c.storedCoins) << "a missing balance is created";
    EXPECT_EQ(uiManager->levelCounter->text, c.stage);
    EXPECT_EQ(uiManager->coinCounter->text, c.balance);

    // Coins picked up add to it; coins credited to the store meanwhile wait for the next scene.
    uiManager->IncreseCoinCount();
    uiManager->IncreseCoinCount();
    // The display works from the balance it read at the start plus its own pickups, so a stored
    // 120 shows 122 here and not 5002.
    store->SetInt("Coins", 5000);
    Frames(2);
    EXPECT_EQ(uiManager->coinCounter->text, std::to_string(std::stoi(c.balance) + 2));
    EXPECT_EQ(uiManager->levelCounter->text, c.stage);
}

// The label is the stored stage plus one, with the stage first brought into 0 to 9: 3 shows 4,
// 1000000 is taken as 9 and shows 10, and -3 is taken as 0 and shows 1.
INSTANTIATE_TEST_SUITE_P(Planets, HudCounters,
                         testing::Values(CounterCase{LevelType::greenLevel, -1, -1, "1", "0"},
                                         CounterCase{LevelType::greenLevel, 3, 120, "4", "120"},
                                         CounterCase{LevelType::desertLevel, 9, 7, "10", "7"},
                                         CounterCase{LevelType::fallguysLevel, 5, 7, "1", "7"},
                                         // The race starts such a stage at the nearest one; so does the counter.
                                         CounterCase{LevelType::greenLevel, 1000000, 0, "10", "0"},
                                         CounterCase{LevelType::greenLevel, -3, 0, "1", "0"}));

TEST_F(RaceHud, ThePlainResultPanelsSilenceTheRaceAndLeadBackIntoIt)
{
    Build();
    FirstFrameWithoutCountdown();
    Frames(1);
    // Both sources must be playing a part beforehand, or finding them disabled after the fail
    // panel opens would prove nothing.
    ASSERT_TRUE(ambient->enabled);
    ASSERT_TRUE(wind->enabled);

    uiManager->EnableFailUI();
    EXPECT_TRUE(uiManager->failUI->activeSelf());
    EXPECT_FALSE(uiManager->gameplayUi[0]->activeSelf());
    EXPECT_FALSE(ambient->enabled);
    EXPECT_FALSE(wind->enabled);
    uiManager->DisableFailUI();
    EXPECT_FALSE(uiManager->failUI->activeSelf());

    uiManager->EnableWinUI();
    EXPECT_TRUE(uiManager->winUI->activeSelf());
    uiManager->DisablewinUI();
    EXPECT_FALSE(uiManager->winUI->activeSelf());
}

TEST_F(RaceHud, PanelsOpenAndCloseAndQuitAsksTheProgramToEnd)
{
    Build();
    FirstFrameWithoutCountdown();
    uiManager->EnableWelcomeUI();
    EXPECT_TRUE(uiManager->welcomeUI->activeSelf());
    uiManager->DisableWelcomeUI();
    EXPECT_FALSE(uiManager->welcomeUI->activeSelf());
    uiManager->ShowTutorial();
    EXPECT_TRUE(uiManager->tutorial->activeSelf());
    uiManager->DisableTutorial();
    EXPECT_FALSE(uiManager->tutorial->activeSelf());
    // Checked before the call as well, so the flag below can only come from Quit.
    EXPECT_FALSE(engine.quitting());
    uiManager->Quit();
    EXPECT_TRUE(engine.quitting());
}

TEST_F(RaceHud, RateUsOpensTheStorePageFromTheSettings)
{
    std::vector<std::string> opened;
    // The opener is replaced by one that records the address and reports success, so no browser is
    // started and the test can count the calls.
    WebLinks::SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    std::string error;
    // The address comes from the settings alone here; the test does not touch the manager's own
    // field until the refusals below.
    ASSERT_TRUE(engine.settings().LoadText(R"({"links": {"storePage": "https://example.org/downhill"}})", error));
    Build();
    uiManager->RederectToRateUs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/downhill");

    // Only web addresses reach the opener, whatever the settings file says.
    engine::LogCapture log;
    // Covers other schemes, an address without a host, a space, a line break and text in front of
    // the scheme. Each one must be refused with one log line and without a call to the opener, so
    // the record stays at the one page opened above.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b",
                            "https://x.org/\n--flag", "xdg-open https://x.org"}) {
        uiManager->rateUsURLPlayStore = bad;
        uiManager->RederectToRateUs();
    }
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(log.Count("Web link refused"), 7);
}

} // namespace
