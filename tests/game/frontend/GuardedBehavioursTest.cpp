// Front-end behaviours pinned by their values: opening the roster keeps what was bought, the sound switch
// turns the menu's ears off and on, and a chest is ready exactly when its timer has run out.
#include "MenuFixture.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "game/frontend/ButtonUnlocker.h"
#include "game/progress/PrefKeys.h"

#include <map>
#include <string>

namespace menutest {
namespace {

class RosterOpening : public MenuFixture {
protected:
    std::string Cha(int k) { return PrefKeys::Indexed(PrefKeys::ChaPrefix, k); }
    // The ten ownership keys as stored: -1 where a key is missing.
    std::map<int, int> Stored()
    {
        std::map<int, int> out;
        for (int k = 1; k <= 10; ++k)
            out[k] = store->HasKey(Cha(k)) ? store->GetInt(Cha(k)) : -1;
        return out;
    }
    void OpenAndCloseTheRoster()
    {
        ASSERT_TRUE(Tap("RosterButton"));
        ASSERT_TRUE(navigation().rosterOpen());
        Seconds(0.6); // a page slide, if the chosen rider is on the other page
        ASSERT_TRUE(Tap("CloseRoster"));
        ASSERT_FALSE(navigation().rosterOpen());
    }
};

// Only a store without "Cha1" gets the ten keys, all 0; any other store is left exactly as it was,
// however often the roster opens, in this menu or the next.
TEST_F(RosterOpening, CreatesTheOwnershipKeysOnceAndNeverTouchesThemAgain)
{
    struct Case {
        const char* name;
        std::map<int, int> before; // -1: missing
        std::map<int, int> after;
    };
    std::map<int, int> missing, zeros;
    for (int k = 1; k <= 10; ++k) {
        missing[k] = -1;
        zeros[k] = 0;
    }
    std::map<int, int> bought = zeros;
    bought[4] = bought[7] = bought[10] = 1;
    std::map<int, int> firstOnly = missing;
    firstOnly[1] = 1;
    std::map<int, int> noFirst = missing;
    noFirst[6] = 1;
    const Case cases[] = {
        {"fresh install", missing, zeros},
        {"three bought", bought, bought},
        {"only the first key, bought", firstOnly, firstOnly},
        {"no first key: the set-up runs", noFirst, zeros},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [k, v] : c.before) {
            if (v < 0)
                store->DeleteKey(Cha(k));
            else
                store->SetInt(Cha(k), v);
        }
        OpenMenu();
        OpenAndCloseTheRoster();
        EXPECT_EQ(Stored(), c.after) << "after the first opening";
        OpenAndCloseTheRoster();
        OpenMenu();
        OpenAndCloseTheRoster();
        EXPECT_EQ(Stored(), c.after) << "after three openings in two menus";
    }
}

TEST_F(RosterOpening, ARiderBoughtInTheRosterIsStillOwnedWhenItOpensAgain)
{
    store->SetInt(PrefKeys::Coins, 2000);
    OpenMenu();
    ASSERT_TRUE(Tap("RosterButton"));
    for (int k : {3, 8}) {
        menu().SetActiveCharater(k);
        menu().RandomUnlockCharater();
        ASSERT_EQ(Int(Cha(k)), 1) << k;
    }
    Seconds(0.6);
    ASSERT_TRUE(Tap("CloseRoster"));
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            OpenMenu();
        ASSERT_TRUE(Tap("RosterButton"));
        for (int k : {3, 8}) {
            menu().SetActiveCharater(k);
            EXPECT_TRUE(menu().selectButton->activeSelf()) << k << " in round " << round;
            EXPECT_FALSE(menu().buyButton->activeSelf()) << k << " in round " << round;
            EXPECT_FALSE(menu().characterSelectLock->activeSelf()) << k << " in round " << round;
        }
        menu().SetActiveCharater(5);
        EXPECT_TRUE(menu().buyButton->activeSelf()) << "an unbought rider stays locked";
        Seconds(0.6);
        ASSERT_TRUE(Tap("CloseRoster"));
    }
    EXPECT_EQ(Int(Cha(3)), 1);
    EXPECT_EQ(Int(Cha(8)), 1);
}

// The sound switch in the settings panel, pressed as a player presses it.
class SoundSwitch : public MenuFixture {};

TEST_F(SoundSwitch, TurnsTheMenusListenerOffAndOnAgain)
{
    OpenMenu();
    Main_Menu_Ui_Manager& m = menu();
    engine::AudioSystem& audio = engine::AudioSystem::Of(engine);
    ASSERT_TRUE(m.localAudioListener->enabled);
    ASSERT_FALSE(audio.mixer().muted());
    ASSERT_TRUE(Tap("SettingsButton"));
    Seconds(0.6);

    struct Step {
        const char* press;
        bool on;
    };
    for (Step s : {Step{"SOUNDOn", false}, Step{"SOUNDOff", true}, Step{"SOUNDOn", false}}) {
        SCOPED_TRACE(s.press);
        ASSERT_TRUE(Tap(s.press));
        EXPECT_EQ(Int(PrefKeys::Audio), s.on ? 1 : 0);
        EXPECT_EQ(m.localAudioListener->enabled, s.on);
        EXPECT_EQ(audio.mixer().muted(), !s.on) << "no listener, nothing heard";
        EXPECT_EQ(m.audioOn->activeSelf(), s.on);
        EXPECT_EQ(m.audioOff->activeSelf(), !s.on);
    }
    OpenMenu();
    EXPECT_FALSE(menu().localAudioListener->enabled) << "the next menu starts silent";
    EXPECT_TRUE(audio.mixer().muted());
}

constexpr std::uint64_t kMillisecond = 10'000ULL;
constexpr std::uint64_t kFifteenMinutes = 15 * 60 * kSecond;

class ChestTimer : public MenuFixture {
protected:
    content::MenuTuning Tuning()
    {
        content::MenuTuning t;
        t.chestUnlockTime = {15 * 60'000.0f, 30 * 60'000.0f, 60 * 60'000.0f, 60 * 60'000.0f, 60 * 60'000.0f,
                             60 * 60'000.0f};
        t.rewardAmounts = {50, 75, 100, 150, 250, 500};
        return t;
    }
    engine::GameObject& ChestButton() { return chests().unlockers[0]->transform().GetChild(0)->gameObject(); }
    bool Clickable() { return ChestButton().GetComponent<engine::Button>()->interactable; }
    void StoreStart(std::uint64_t ticks)
    {
        store->SetString(PrefKeys::Indexed(PrefKeys::LastChestOpenTimePrefix, 0), std::to_string(ticks));
    }
};

// A menu opened some time before or after chest 0's fifteen minutes are up: ready from the very tick the
// timer ends, never a moment before, and only a ready chest pays.
TEST_F(ChestTimer, TheChestIsReadyFromTheEndOfItsTimerAndNotAMomentBefore)
{
    struct Case {
        const char* name;
        std::int64_t fromEnd; // ticks from the end of the timer to now
        bool ready;
    };
    const Case cases[] = {
        {"a minute early", -60 * static_cast<std::int64_t>(kSecond), false},
        {"a second early", -static_cast<std::int64_t>(kSecond), false},
        {"a millisecond early", -static_cast<std::int64_t>(kMillisecond), false},
        {"on the tick", 0, true},
        {"a second late", static_cast<std::int64_t>(kSecond), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->SetInt(PrefKeys::Coins, 0);
        store->SetInt(PrefKeys::UnlockCount, 0);
        StoreStart(static_cast<std::uint64_t>(static_cast<std::int64_t>(clock - kFifteenMinutes) - c.fromEnd));
        OpenMenu(Tuning());
        Frames(2);
        EXPECT_EQ(Clickable(), c.ready);
        EXPECT_EQ(chests().unlockers[0]->unlockTimeCounter->gameObject().activeSelf(), !c.ready)
            << "the countdown shows while it waits";
        navigation().OpenChests();
        Frames(1);
        ASSERT_TRUE(Tap(ChestButton()));
        EXPECT_EQ(Int(PrefKeys::Coins), c.ready ? 50 : 0);
        EXPECT_EQ(Int(PrefKeys::UnlockCount), c.ready ? 1 : 0);
    }
}

// With the menu open the clock runs on: the chest turns clickable on the first frame at the end of the timer.
TEST_F(ChestTimer, WithTheMenuOpenTheChestTurnsClickableOnTheFrameItsTimerEnds)
{
    for (double dt : {1.0 / 60.0, 1.0 / 30.0}) {
        SCOPED_TRACE(dt);
        clock = kNoon;
        store->SetInt(PrefKeys::UnlockCount, 0);
        StoreStart(clock - kFifteenMinutes + 3 * kSecond); // three seconds to go
        OpenMenu(Tuning());
        const std::uint64_t end = kNoon + 3 * kSecond;
        const auto frameTicks = static_cast<std::uint64_t>(dt * 1e7 + 0.5);
        std::uint64_t clickableAt = 0;
        for (int i = 0; i < static_cast<int>(5.0 / dt) && clickableAt == 0; ++i) {
            clock += frameTicks;
            engine.Frame(dt);
            if (Clickable())
                clickableAt = clock;
            else
                EXPECT_LT(clock, end) << "waiting past the end";
        }
        EXPECT_GE(clickableAt, end) << "not before the end";
        EXPECT_LT(clickableAt, end + frameTicks) << "on the first frame at or after it";
    }
}

} // namespace
} // namespace menutest
