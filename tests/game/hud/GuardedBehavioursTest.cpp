// The result screens' decline buttons: 2 s of real time after a screen opens, whatever the game's speed.
#include "game/race/RaceFixture.h"

#include "engine/core/Time.h"

#include <ostream>
#include <string>

namespace {

using engine::GameObject;

enum class Screen { Pallet, Fail, Win };

struct DeclineCase {
    Screen screen;
    float timeScale; // the game's speed as the screen opens
    double dt;
};

void PrintTo(const DeclineCase& c, std::ostream* os)
{
    *os << (c.screen == Screen::Pallet ? "reward pallet" : c.screen == Screen::Fail ? "fail screen" : "win screen")
        << " at time scale " << c.timeScale << ", frame " << c.dt;
}

// Only one screen opens in a case, yet the buttons of all three are checked. That works because
// each button is asked for its own active flag, which does not depend on its hidden parent screen.
class DeclineButtons : public racetest::RaceFixture, public testing::WithParamInterface<DeclineCase> {
protected:
    // The test changes both values through static setters, so they are put back here; this runs
    // even when an ASSERT leaves the test early.
    ~DeclineButtons() override
    {
        engine::Time::SetTimeScale(1.0f);
        engine::Time::SetFixedDeltaTime(0.02f);
    }
    void Build()
    {
        BuildRace();
        GameObject& hud = uiManager->gameObject();
        auto hidden = [&](const char* name, GameObject& parent) -> GameObject& {
            GameObject& o = engine.CreateGameObject(name, &parent.transform());
            o.SetActive(false);
            return o;
        };
        uiManager->rewardPallet = &hidden("RewardPallet", hud);
        uiManager->failUI = &hidden("FailUI", hud);
        uiManager->winUI = &hidden("WinUI", hud);
        for (GameObject* screen : {uiManager->rewardPallet.get(), uiManager->failUI.get(), uiManager->winUI.get()})
            uiManager->noThanksButtons.emplace_back(&hidden("NoThanks", *screen));
        uiManager->claimButton.emplace_back(&hidden("Skip", *uiManager->failUI));
        FirstFrameWithoutCountdown();
    }
    bool DeclinesShown() const
    {
        // An empty list would count as shown, so Build must have added the three buttons before
        // this is asked.
        for (const auto& button : uiManager->noThanksButtons)
            if (!button->activeSelf())
                return false;
        return true;
    }
};

TEST_P(DeclineButtons, ComeTwoSecondsOfRealTimeAfterTheScreenOpens)
{
    const DeclineCase& c = GetParam();
    dt = c.dt;
    store->SetInt("GreenCurrentCheckPoint", 0); // below the last gate: the fail screen offers its claim
    Build();
    engine::Time::SetTimeScale(c.timeScale);
    // The physics step shrinks with the speed, so at 0.1 it is 0.002 s.
    engine::Time::SetFixedDeltaTime(0.02f * c.timeScale);

    const double openedAt = engine.clockUnscaledTime();
    switch (c.screen) {
    case Screen::Pallet:
        uiManager->EnableRewardPallet(); // which also freezes the game a second later
        break;
    case Screen::Fail:
        uiManager->EnableFailUI();
        break;
    case Screen::Win:
        uiManager->EnableWinUI();
        break;
    }
    ASSERT_FALSE(DeclinesShown());
    double shownAfter = -1.0;
    // The loop gives up after 3 s of real time. The value then stays at -1 and the ASSERT_GE below
    // reports that no button came.
    while (engine.clockUnscaledTime() - openedAt < 3.0 && shownAfter < 0.0) {
        Frames(1);
        if (DeclinesShown())
            shownAfter = engine.clockUnscaledTime() - openedAt;
    }
    ASSERT_GE(shownAfter, 0.0) << "the decline buttons came";
    EXPECT_GE(shownAfter, 2.0 - 1e-6) << "not before 2 s of real time";
    // The buttons can only appear on a frame, so one frame of delay is allowed: at 1/30 s the
    // limit is about 2.033 s. The 1e-6 absorbs rounding in the summed frame times.
    EXPECT_LE(shownAfter, 2.0 + c.dt + 1e-6) << "by the first frame after 2 s";
}

// The slow cases tell the two clocks apart. At scale 0.1, 2 s of game time would last 20 s of real
// time, and at 0.05 it would last 40 s, both far beyond the 3 s the loop waits. At scale 1 the
// clocks agree.
INSTANTIATE_TEST_SUITE_P(Screens, DeclineButtons,
                         testing::Values(DeclineCase{Screen::Pallet, 0.1f, 1.0 / 60.0},
                                         DeclineCase{Screen::Pallet, 0.1f, 1.0 / 30.0},
                                         DeclineCase{Screen::Fail, 0.05f, 1.0 / 60.0},
                                         DeclineCase{Screen::Fail, 0.05f, 1.0 / 30.0},
                                         DeclineCase{Screen::Win, 1.0f, 1.0 / 60.0},
                                         DeclineCase{Screen::Win, 1.0f, 1.0 / 30.0}));

} // namespace
