/*
 * Exercises the main menu's own controls: music, the vibration and audio switches, the settings
 * panel, planet locks, the coin counter, the ad button, web links and the play button's pulse.
 * Most expectations compare two sides, the value in the store and what the scene shows. The
 * switches act at once, while the lock and the counter are refreshed by the menu's frame, so those
 * checks run a frame after a change. Animation checks depend on exact frame counts, including the
 * two frames a Tap uses.
 */
#include "MenuFixture.h"

#include "content/SharedAudio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Settings.h"
#include "engine/timing/Tween.h"
#include "game/progress/PrefKeys.h"
#include "platform/WebLinks.h"

#include <algorithm>

namespace menutest {
namespace {

class MainMenu : public MenuFixture {
protected:
    // Reads the x scale alone, which stands for the whole object in the settings animation checks.
    float ScaleOf(const engine::Ref<engine::GameObject>& object) { return object->transform().localScale().x; }
};

// The menu's music plays from its first frame, and it is the one clip the races play too: a menu opened
// again, or a race, makes no music of its own.
TEST_F(MainMenu, MusicPlaysFromTheFirstFrameAndIsTheRacesClip)
{
    OpenMenu();
    engine::GameObject* cameraObject = engine::GameObject::Find("Main Camera");
    ASSERT_NE(cameraObject, nullptr);
    auto* music = cameraObject->GetComponent<engine::AudioSource>();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->clip);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->clip->name(), "Music");
    // Compares the clip objects themselves and not just their names, so a second clip that is also
    // called "Music" would fail.
    EXPECT_EQ(music->clip, content::AmbientMusicClip().get());

    OpenMenu();
    // Opening the menu again builds a new scene, so the camera and its source must be looked up
    // afresh; the earlier pointer belongs to the scene that was replaced.
    music = engine::GameObject::Find("Main Camera")->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip, content::AmbientMusicClip().get()) << "the same clip the second time";
}

TEST_F(MainMenu, FirstLaunchStoresTheDefaultsAndShowsBothSwitchesOn)
{
    OpenMenu();
    // Int gives -999 for a missing key, so reading 0 here proves that the default was really
    // written.
    EXPECT_EQ(Int(PrefKeys::AvailablePlanets), 0);
    EXPECT_EQ(Int(PrefKeys::Vibration), 1);
    EXPECT_EQ(Int(PrefKeys::Audio), 1);
    EXPECT_EQ(Int(PrefKeys::Coins), 0);
    Main_Menu_Ui_Manager& m = menu();
    EXPECT_TRUE(m.vibrationOn->activeSelf());
    EXPECT_FALSE(m.vibrationOff->activeSelf());
    EXPECT_TRUE(m.audioOn->activeSelf());
    EXPECT_FALSE(m.audioOff->activeSelf());
    EXPECT_TRUE(m.localAudioListener->enabled);
    EXPECT_EQ(m.coinCounter->text, "0");
}

TEST_F(MainMenu, StoredSwitchValuesPickTheFacesAndAnOddVibrationLeavesBoth)
{
    store->SetInt(PrefKeys::Vibration, 2);
    store->SetInt(PrefKeys::Audio, 0);
    OpenMenu();
    Main_Menu_Ui_Manager& m = menu();
    // The scene builds both faces shown: a 2 touches neither.
    EXPECT_TRUE(m.vibrationOn->activeSelf());
    EXPECT_TRUE(m.vibrationOff->activeSelf());
    EXPECT_EQ(Int(PrefKeys::Vibration), 2);
    EXPECT_FALSE(m.audioOn->activeSelf());
    EXPECT_TRUE(m.audioOff->activeSelf());
    EXPECT_FALSE(m.localAudioListener->enabled);

    // Both toggles are checked without running a frame: the store, the listener and the faces have
    // to change inside the call.
    m.ToggleAudio(true);
    EXPECT_EQ(Int(PrefKeys::Audio), 1);
    EXPECT_TRUE(m.localAudioListener->enabled);
    m.ToggleVibration(false);
    EXPECT_EQ(Int(PrefKeys::Vibration), 0);
    EXPECT_FALSE(m.vibrationOn->activeSelf());
    EXPECT_TRUE(m.vibrationOff->activeSelf());
}

TEST_F(MainMenu, SettingsOpenWithStaggeredIconsAndASecondPressIsDropped)
{
    OpenMenu();
    Main_Menu_Ui_Manager& m = menu();
    // Tap runs two frames and the press takes effect in the second, which is why the times below
    // are counted from the end of this call.
    ASSERT_TRUE(Tap("SettingsButton"));
    Seconds(0.1);
    ASSERT_TRUE(m.isSettingButtonExpanding);
    ASSERT_TRUE(Tap("SettingsButton")); // within the half second: ignored
    Seconds(0.05);
    // About 0.18 s after the first press: the mute icon waits for 0.2 s, the vibration icon for 0.4 s.
    EXPECT_EQ(ScaleOf(m.muteIcon), 0.0f);
    // 12 more frames bring the time to about 0.38 s: the mute icon has finished, while the
    // vibration icon is still inside its 0.4 s wait.
    Seconds(0.2);
    EXPECT_NEAR(ScaleOf(m.muteIcon), 1.0f, 1e-4f);
    EXPECT_LT(ScaleOf(m.vibrateIcon), 1.0f);
    // Now about 0.58 s have passed, beyond the half second in which presses are dropped. The panel
    // being open also shows that the second press was not saved up to close it.
    Seconds(0.2);
    EXPECT_NEAR(ScaleOf(m.vibrateIcon), 1.0f, 1e-4f);
    EXPECT_TRUE(m.isSettingExpanded);
    EXPECT_FALSE(m.isSettingButtonExpanding);
    EXPECT_NEAR(ScaleOf(m.settingBG), 1.0f, 1e-4f);

    m.SettingButtonPressed(); // closing: the vibration icon goes first, the mute icon 0.1 s later
    Seconds(0.1);
    EXPECT_NEAR(ScaleOf(m.vibrateIcon), 0.0f, 1e-4f);
    EXPECT_GT(ScaleOf(m.muteIcon), 0.5f);
    // With the 0.1 s before, this makes 0.55 s, enough for the delayed mute icon and the
    // background to finish shrinking.
    Seconds(0.45);
    EXPECT_NEAR(ScaleOf(m.muteIcon), 0.0f, 1e-4f);
    EXPECT_FALSE(m.isSettingExpanded);
    EXPECT_NEAR(ScaleOf(m.settingBG), 0.0f, 1e-4f);
}

TEST_F(MainMenu, PlanetsUpToTheStoredOneArePlayable)
{
    store->SetInt(PrefKeys::AvailablePlanets, 3);
    OpenMenu();
    Main_Menu_Ui_Manager& m = menu();
    struct Case {
        int planet;
        bool locked;
    };
    // 3 and 4 sit on either side of the boundary: the stored planet itself is playable and the one
    // after it is locked.
    for (Case c : {Case{0, false}, Case{2, false}, Case{3, false}, Case{4, true}, Case{9, true}}) {
        // Writes the menu's field directly and bypasses the selector, so the frame that follows is
        // what updates the lock and the button.
        m.currentSelectedPlanet = c.planet;
        Frames(1);
        EXPECT_EQ(m.planetLockedBG->activeSelf(), c.locked) << "planet " << c.planet;
        EXPECT_EQ(m.playButton->interactable, !c.locked) << "planet " << c.planet;
    }
    // A plain store: the menu keeps what it read until it is next created.
    m.UnloackPlanets(1);
    EXPECT_EQ(Int(PrefKeys::AvailablePlanets), 1);
    EXPECT_EQ(m.availablePlanets, 3);
}

TEST_F(MainMenu, TheCounterShowsABalanceChangedElsewhereOnTheNextFrame)
{
    OpenMenu();
    store->SetInt(PrefKeys::Coins, 120);
    Frames(1);
    EXPECT_EQ(menu().coinCounter->text, "120");
    // GiveCoins replaces the balance instead of adding to it: after 120 the counter shows 7, not
    // 127.
    menu().GiveCoins(7);
    Frames(1);
    EXPECT_EQ(menu().coinCounter->text, "7");
}

TEST_F(MainMenu, TheAdButtonAsksTheBrokerForTenCoins)
{
    OpenMenu();
    ASSERT_TRUE(Tap("Get10Coins"));
    // The request is passed through the store: one key marks an ad as started and another says
    // what it is for.
    EXPECT_EQ(Int(PrefKeys::AdStarted), 1);
    EXPECT_EQ(store->GetString(PrefKeys::AdType), PrefKeys::AdTypeTenCoins);
}

TEST_F(MainMenu, TheLinksOpenTheirPagesAndRateUsStartsAsTheTermsPage)
{
    std::vector<std::string> opened;
    // The opener is shared by the whole process and captures a local vector by reference.
    // Returning true reports the page as opened.
    WebLinks::SetOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    engine.settings().SetString("links.privacyPolicy", "https://example.org/privacy");
    OpenMenu();
    menu().RederectToPrivacyPol();
    menu().RederectToTermsAndCondi();
    menu().RederectToRateUs();
    // Reset before the first ASSERT, since a failing ASSERT leaves the test at once and would
    // leave an opener behind that refers to a destroyed vector.
    WebLinks::SetOpener(nullptr);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://example.org/privacy");
    EXPECT_EQ(opened[2], opened[1]);
}

} // namespace
} // namespace menutest

namespace menutest {
namespace {

TEST_F(MainMenu, TheButtonPulseRunsOnRealTimeWhileTheGameIsFrozen)
{
    OpenMenu();
    engine::GameObject& play = *engine::GameObject::Find("PlayButton");
    engine.SetTimeScale(0.0f);
    // Taken from the default tuning that OpenMenu() also uses, so the limits follow if the default
    // pulse is changed.
    const float pulse = content::MenuTuning{}.playPulse;
    // bottomAfterTop starts above any scale the loop accepts. If the pulse is never reached it
    // stays 2.0 and the last check fails.
    float top = 0.0f, bottomAfterTop = 2.0f;
    for (int i = 0; i < 54; ++i) { // 0.9 s: out to the pulse and back
        Frames(1);
        const float s = play.transform().localScale().x;
        EXPECT_GE(s, 1.0f - 1e-4f);
        EXPECT_LE(s, pulse + 1e-4f);
        top = std::max(top, s);
        // Minimums count only once the peak has been seen; otherwise the resting scale of 1 at the
        // start would pass for the return.
        if (top > pulse - 0.005f)
            bottomAfterTop = std::min(bottomAfterTop, s);
    }
    EXPECT_GT(top, pulse - 0.005f);
    EXPECT_LT(bottomAfterTop, 1.0f + 0.01f);
}

} // namespace
} // namespace menutest
