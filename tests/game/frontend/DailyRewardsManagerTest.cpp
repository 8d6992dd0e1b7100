/*
 * Runs the six reward chests through the menu, with the saved values and the clock both set by the
 * test. Each test stores its keys first and then opens the menu, which reads them; Frames lets the
 * timers and texts update. After that the tests check the store, the countdown, the buttons and
 * the log. One chest at a time is current: UnlockCount holds its index, and its start time is kept
 * under a key of its own.
 */
#include "MenuFixture.h"

#include "game/frontend/ButtonUnlocker.h"
#include "game/progress/PrefKeys.h"

namespace menutest {
namespace {

// In the clock's ticks, so it can be added to or taken from the clock directly.
constexpr std::uint64_t kMinute = 60 * kSecond;

class Chests : public MenuFixture {
protected:
    content::MenuTuning Tuning()
    {
        // The waits are in milliseconds: 60'000 is a minute and 3'600'000 an hour. The first chest
        // takes 15 minutes and the last 101 hours.
        content::MenuTuning t;
        t.chestUnlockTime = {15 * 60'000.0f, 30 * 60'000.0f, 60 * 60'000.0f, 60 * 60'000.0f, 60 * 60'000.0f,
                             101 * 3'600'000.0f};
        t.rewardAmounts = {50, 75, 100, 150, 250, 500};
        return t;
    }
    // The index is not checked; it must be 0 to 5.
    ButtonUnlocker& Chest(int i) { return *chests().unlockers[static_cast<size_t>(i)]; }
    // Relies on the button being the first child of the chest's object.
    engine::GameObject& ChestButton(int i) { return Chest(i).transform().GetChild(0)->gameObject(); }
    bool Clickable(int i) { return ChestButton(i).GetComponent<engine::Button>()->interactable; }
    std::string Countdown(int i) { return Chest(i).unlockTimeCounter->text; }
    std::string StartKey(int i) { return PrefKeys::Indexed(PrefKeys::LastChestOpenTimePrefix, i); }
    // Start times are saved as decimal text. To count as the saved state, this has to come before
    // OpenMenu.
    void StoreStart(int i, std::uint64_t ticks) { store->SetString(StartKey(i), std::to_string(ticks)); }
};

TEST_F(Chests, AFirstLaunchStartsChestZerosTimerAtOnce)
{
    engine::LogCapture log;
    OpenMenu(Tuning());
    Frames(1);
    EXPECT_EQ(Int(PrefKeys::UnlockCount), 0);
    EXPECT_EQ(log.Count("Started Fresh"), 1);
    EXPECT_EQ(store->GetString(StartKey(0)), std::to_string(clock));
    // Just the current chest gets a start time; the next one is written when this chest is
    // claimed.
    EXPECT_FALSE(store->HasKey(StartKey(1)));
    EXPECT_EQ(Countdown(0), "00H 15M 00S");
    EXPECT_FALSE(Clickable(0));
    for (int i = 1; i < 6; ++i) {
        EXPECT_FALSE(Chest(i).enabled) << i;
        EXPECT_FALSE(Clickable(i)) << i;
    }
}

TEST_F(Chests, ReopeningMidWaitCarriesOnAndARunOutTimerMakesTheChestClickable)
{
    // Five of the 15 minutes have passed, so ten are left.
    StoreStart(0, clock - 5 * kMinute);
    engine::LogCapture log;
    OpenMenu(Tuning());
    Frames(1);
    EXPECT_EQ(log.Count("Started Old"), 1);
    EXPECT_EQ(Countdown(0), "00H 10M 00S");
    // Exactly the rest of the wait: the chest opens when the time left reaches zero, and the
    // countdown is hidden.
    clock += 10 * kMinute;
    Frames(2);
    EXPECT_TRUE(Clickable(0));
    EXPECT_FALSE(Chest(0).unlockTimeCounter->gameObject().activeSelf());
}

TEST_F(Chests, AClockSetBackOrAnUnreadableStartRestartsTheTimerFromNow)
{
    // The stored start and the log line it must cause.
    struct Case {
        std::string stored;
        const char* line;
    };
    const Case cases[] = {
        {std::to_string(kNoon + 3 * kMinute), "the clock is before the chest's start"},
        {"yesterday", "not a tick count"},
        {"", "not a tick count"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, because the round before replaced it with a valid start.
        store->SetString(StartKey(0), c.stored);
        engine::LogCapture log;
        OpenMenu(Tuning());
        Frames(1);
        EXPECT_EQ(log.Count(c.line), 1) << c.stored;
        EXPECT_EQ(store->GetString(StartKey(0)), std::to_string(clock)) << c.stored;
        EXPECT_FALSE(Clickable(0)) << c.stored;
        EXPECT_EQ(Countdown(0), "00H 15M 00S") << c.stored;
    }
}

TEST_F(Chests, TheCountdownRoundsOnceAndNeverShowsSixtySeconds)
{
    struct Case {
        float seconds;
        const char* text;
    };
    // The total is rounded before it is split. 119.6 becomes 120 and shows two minutes; rounding
    // the seconds after the split would show 1 minute and 60 seconds. The hours are not cut to two
    // digits: 363600 / 3600 = 101.
    for (Case c : {Case{3725.4f, "01H 02M 05S"}, Case{119.6f, "00H 02M 00S"}, Case{59.5f, "00H 01M 00S"},
                   Case{0.4f, "00H 00M 00S"}, Case{363600.0f, "101H 00M 00S"}})
        EXPECT_EQ(ButtonUnlocker::CountdownText(c.seconds), c.text) << c.seconds;
}

TEST_F(Chests, MoreThanNinetyNineHoursShowsThreeHourDigits)
{
    // Makes the last chest current, the one with the 101-hour wait.
    store->SetInt(PrefKeys::UnlockCount, 5);
    OpenMenu(Tuning());
    Frames(1);
    EXPECT_EQ(Countdown(5), "101H 00M 00S");
}

TEST_F(Chests, AClaimPaysMovesOnAndStartsTheNextTimer)
{
    store->SetInt(PrefKeys::Coins, 20);
    // One minute past the 15 needed, so the chest is ready as soon as the menu has run.
    StoreStart(0, clock - 16 * kMinute);
    OpenMenu(Tuning());
    Frames(2);
    ASSERT_TRUE(Clickable(0));
    // The chest screen is opened before the tap on its button.
    navigation().OpenChests();
    Frames(1);
    ASSERT_TRUE(Tap(ChestButton(0)));
    // 20 coins in hand plus the first reward of 50.
    EXPECT_EQ(Int(PrefKeys::Coins), 70);
    EXPECT_EQ(Int(PrefKeys::UnlockCount), 1);
    EXPECT_EQ(Int(PrefKeys::Indexed(PrefKeys::RewardPrefix, 0)), 1);
    // The next wait counts from the moment of the claim, not from when the last chest became
    // ready.
    EXPECT_EQ(store->GetString(StartKey(1)), std::to_string(clock));
    EXPECT_TRUE(Chest(1).enabled);
    EXPECT_FALSE(Chest(0).enabled);
    Frames(1);
    EXPECT_EQ(menu().coinCounter->text, "70");
}

TEST_F(Chests, TheSixthClaimRestartsTheSeries)
{
    store->SetInt(PrefKeys::Coins, 0);
    store->SetInt(PrefKeys::UnlockCount, 5);
    // Each start lies 200 hours back, more than the longest wait, and the first five chests are
    // marked as claimed.
    for (int i = 0; i < 6; ++i) {
        StoreStart(i, clock - 200 * 60 * kMinute);
        store->SetInt(PrefKeys::Indexed(PrefKeys::RewardPrefix, i), i < 5 ? 1 : 0);
    }
    OpenMenu(Tuning());
    Frames(2);
    // Begins after the menu opened, so the count below covers the restart alone.
    engine::LogCapture log;
    chests().GiveReward(5);
    EXPECT_EQ(Int(PrefKeys::Coins), 500);
    EXPECT_EQ(Int(PrefKeys::UnlockCount), 0); // deleted, then stored again by the refresh
    EXPECT_EQ(chests().unlockCount, 0);
    EXPECT_EQ(log.Count("Started Fresh"), 1);
    EXPECT_EQ(store->GetString(StartKey(0)), std::to_string(clock));
    // Old start times must go, or a later chest would count its wait from the previous series.
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(store->HasKey(StartKey(i))) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Int(PrefKeys::Indexed(PrefKeys::RewardPrefix, i)), 0) << i;
    EXPECT_TRUE(Chest(0).enabled);
}

TEST_F(Chests, AClaimOfAnotherChestOrBeforeTheTimeRanOutPaysNothing)
{
    store->SetInt(PrefKeys::Coins, 10);
    store->SetInt(PrefKeys::UnlockCount, 1);
    StoreStart(1, clock - 5 * kMinute); // 25 minutes still to go
    OpenMenu(Tuning());
    Frames(1);
    // Chest 1 is current but not ready, 0 comes before it, 2 and 5 are still to come, and 9 and -1
    // do not exist. Each refusal must leave coins and index alone and log one line.
    for (int id : {1, 0, 2, 5, 9, -1}) {
        engine::LogCapture log;
        chests().GiveReward(id);
        EXPECT_EQ(Int(PrefKeys::Coins), 10) << id;
        EXPECT_EQ(Int(PrefKeys::UnlockCount), 1) << id;
        EXPECT_EQ(log.Count("nothing paid"), 1) << id;
    }
}

TEST_F(Chests, AStoredChestIndexPastTheSixthIsBroughtIntoRange)
{
    store->SetInt(PrefKeys::UnlockCount, 8);
    engine::LogCapture log;
    OpenMenu(Tuning());
    // 8 is brought down to 5, the last valid index, already while the menu opens; no frame has run
    // yet.
    EXPECT_EQ(chests().unlockCount, 5);
    EXPECT_EQ(log.Count("UnlockCount holds 8"), 1);
}

} // namespace
} // namespace menutest
