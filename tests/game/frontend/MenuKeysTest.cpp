// The main menu by the keys alone: the focus walks its buttons and panels, Enter presses, the ring shows
// the way, and play leads into the race.
#include "MenuFixture.h"

#include "engine/ui/Slider.h"
#include "game/frontend/SettingSwitches.h"
#include "game/progress/PrefKeys.h"

#include <string>

namespace menutest {
namespace {

class MenuKeys : public MenuFixture {
protected:
    engine::UiFocus& focus() { return engine::UiSystem::Of(engine).focus(); }
    std::string Focused() { return focus().focused() ? focus().focused()->gameObject().name : "-"; }
    // Keys in turn, and where the focus stands after the last.
    std::string Keys(std::initializer_list<const char*> keys)
    {
        for (const char* k : keys)
            Key(k);
        return Focused();
    }
};

TEST_F(MenuKeys, TheKeysWalkTheMenuChangeTheSettingsAndStartTheRace)
{
    store->SetInt(PrefKeys::AvailablePlanets, 9);
    OpenMenu();
    EXPECT_FALSE(focus().ringShown()) << "no ring before a key";
    EXPECT_EQ(Keys({"Down"}), "PlayButton") << "the first key picks play";
    EXPECT_TRUE(focus().ringShown());
    EXPECT_EQ(Keys({"Down"}), "RosterButton");
    EXPECT_EQ(Keys({"Right"}), "RewardsButton");
    EXPECT_EQ(Keys({"Up"}), "PlayButton");
    EXPECT_EQ(Keys({"Up"}), "Get10Coins");
    EXPECT_EQ(Keys({"Right"}), "SettingsButton");

    // The settings panel, one row under the other.
    Key("Return");
    Seconds(0.7);
    ASSERT_TRUE(menu().isSettingExpanded);
    EXPECT_EQ(Keys({"Down"}), "SOUNDOn");
    Key("Return");
    EXPECT_EQ(Int(PrefKeys::Audio), 0);
    EXPECT_EQ(Focused(), "SOUNDOff") << "the switch's other face takes the focus";
    Key("Return");
    EXPECT_EQ(Int(PrefKeys::Audio), 1);
    EXPECT_EQ(Keys({"Down", "Down"}), "ReducedMotion");
    Key("Return");
    EXPECT_EQ(Int(PrefKeys::ReducedMotion), 1);
    EXPECT_EQ(Keys({"Down", "Down", "Down"}), "PauseOnFocusLoss");
    EXPECT_EQ(Keys({"Down", "Down"}), "SteeringSlider") << "past the ghost's switch";
    Keys({"Right", "Right", "Right", "Left"});
    EXPECT_NEAR(store->GetFloat(PrefKeys::SteeringSensitivity), 1.2f, 1e-5f);
    EXPECT_EQ(Keys({"Down"}), "Terms");
    EXPECT_EQ(Keys({"Left"}), "Privacy");
    Key("Escape");
    Seconds(0.7);
    EXPECT_FALSE(menu().isSettingExpanded);

    // The riders: the select button pages them, the grid is walked to a rider, back and down to select.
    EXPECT_EQ(Keys({"Down"}), "PlayButton") << "the panel's buttons went: the first choice again";
    Keys({"Down"});
    Key("Return");
    ASSERT_TRUE(navigation().rosterOpen());
    EXPECT_EQ(Keys({"Right"}), "BuyButton") << "rider 1 is for sale: the buy button in the select button's place";
    EXPECT_EQ(menu().currentShowingCharater, 1);
    EXPECT_EQ(Keys({"Up"}), "Character4");
    Key("Return");
    EXPECT_EQ(menu().currentShowingCharater, 4);
    Key("Escape");
    EXPECT_FALSE(navigation().rosterOpen());

    // The planets page from play with Left and Right; Enter plays.
    EXPECT_EQ(selector().selectedLevel, 9) << "the highest open planet shows first";
    EXPECT_EQ(Keys({"Left", "Left"}), "PlayButton");
    EXPECT_EQ(selector().selectedLevel, 7);
    Key("Return");
    EXPECT_TRUE(selector().busy());
    Seconds(3.0);
    EXPECT_NE(engine::GameObject::Find("RaceOfPlanet7"), nullptr) << "the race of the planet on show";
}

TEST_F(MenuKeys, TheChestsAndTheQuitQuestionByKeysAndTheFingerTakesTheRingAway)
{
    OpenMenu();
    EXPECT_EQ(Keys({"Down", "Down", "Right"}), "RewardsButton");
    Key("Return");
    ASSERT_TRUE(navigation().chestsOpen());
    EXPECT_EQ(Focused(), "ChestButton") << "the chest whose turn it is";
    clock += 16 * 60 * kSecond; // the first chest's quarter of an hour is over
    Seconds(0.2);
    Key("Return");
    EXPECT_EQ(Int(PrefKeys::Coins), 50);
    Key("Pad East");
    EXPECT_FALSE(navigation().chestsOpen());

    Key("Escape");
    ASSERT_TRUE(navigation().quitAsked());
    EXPECT_EQ(Keys({"Left"}), "Quit") << "the question's first choice is to quit: Enter confirms";
    EXPECT_EQ(Keys({"Left"}), "Stay");
    Key("Return");
    EXPECT_FALSE(navigation().quitAsked());
    EXPECT_FALSE(engine.quitting());

    EXPECT_TRUE(focus().ringShown());
    ASSERT_TRUE(Tap("RosterButton"));
    EXPECT_FALSE(focus().ringShown());
    EXPECT_EQ(Focused(), "-");
}

} // namespace
} // namespace menutest
