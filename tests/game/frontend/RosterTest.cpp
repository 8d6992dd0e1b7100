/*
 * Tests the character roster: buying a rider, the confetti and page flip that follow, the sliding
 * pages, the previewed model and where it stands. A purchase takes two calls, SetActiveCharater to
 * show a rider and RandomUnlockCharater to buy it, and its result is read from the store and from
 * the buttons. Loops share one store, so coins and ownership are set back before the menu is
 * opened for the next case. Waits are placed around the half second that a page slide takes.
 */
#include "MenuFixture.h"

#include "engine/render/ParticleSystem.h"
#include "game/frontend/PalletChanger.h"
#include "game/progress/PrefKeys.h"

namespace menutest {
namespace {

class Roster : public MenuFixture {
protected:
    engine::ParticleSystem& Confetti() { return *menu().characterConfetti->GetComponent<engine::ParticleSystem>(); }
    // Exactly 1 counts as owned; a deleted key reads as -999 and therefore as not owned.
    bool Owned(int k) { return Int(PrefKeys::Indexed(PrefKeys::ChaPrefix, k)) == 1; }
    void ShowPage(int page)
    {
        // The button switches between two pages, so it is pressed only when the other page is
        // showing.
        if (menu().palletChanger->onPalletNo != page)
            menu().palletChanger->OnButtonPressed();
        // Waits out the half-second slide, since a flip that is still running would make the
        // changer ignore the next one.
        Seconds(0.6);
    }
};

TEST_F(Roster, BuyingNeedsThePriceAndMakesTheNewRiderTheChosenOne)
{
    struct Case {
        int coins;
        bool bought;
        int left;
    };
    // The price is 500: 499 is one short and stays untouched, 500 leaves 0, and 730 leaves 230.
    for (Case c : {Case{499, false, 499}, Case{500, true, 0}, Case{730, true, 230}}) {
        store->SetInt(PrefKeys::Coins, c.coins);
        // Undoes the purchase of an earlier case, since an owned rider cannot be bought again.
        store->DeleteKey(PrefKeys::Indexed(PrefKeys::ChaPrefix, 2));
        store->SetInt(PrefKeys::ActiveCharaterIndex, 0);
        OpenMenu();
        menu().SetActiveCharater(2);
        // Despite its name this buys the rider that is being shown, here number 2.
        menu().RandomUnlockCharater();
        EXPECT_EQ(Owned(2), c.bought) << c.coins;
        EXPECT_EQ(Int(PrefKeys::Coins), c.left) << c.coins;
        EXPECT_EQ(Int(PrefKeys::ActiveCharaterIndex), c.bought ? 2 : 0) << c.coins;
        EXPECT_EQ(menu().selectButton->activeSelf(), c.bought) << c.coins;
        EXPECT_EQ(menu().buyButton->activeSelf(), !c.bought) << c.coins;
        EXPECT_EQ(menu().characterSelectLock->activeSelf(), !c.bought) << c.coins;
    }
}

TEST_F(Roster, ConfettiAndThePageFlipFollowTheBoughtRidersPage)
{
    struct Case {
        int character;
        int pageShown;
        bool confettiAtOnce;
        bool flips;
        bool confettiHalfASecondLater;
    };
    // Riders 1 and 3 belong to page 0 and rider 8 to page 1. A flip happens just when the page
    // shown is not the bought rider's own.
    const Case cases[] = {
        {1, 1, false, true, true},  // flips back to page 0, confetti only after the flip
        {3, 1, true, true, true},   // at once and again after the flip
        {8, 1, true, false, false}, // its own page: twice at once, no flip
        {1, 0, true, false, false}, // its own page: once, at once
    };
    for (const Case& c : cases) {
        store->SetInt(PrefKeys::Coins, 1000);
        // Rider 1 is bought in the first case and again in the last, so its ownership must be
        // cleared in between.
        store->DeleteKey(PrefKeys::Indexed(PrefKeys::ChaPrefix, c.character));
        OpenMenu();
        ShowPage(c.pageShown);
        menu().SetActiveCharater(c.character);
        // Stops the confetti first, so that what plays after the purchase was started by the
        // purchase.
        Confetti().Stop(true);
        menu().RandomUnlockCharater();
        EXPECT_EQ(Confetti().isPlaying(), c.confettiAtOnce) << c.character;
        EXPECT_EQ(menu().palletChanger->isInTransition, c.flips) << c.character;
        // The page number already names the new page while the slide is still under way.
        EXPECT_EQ(menu().palletChanger->onPalletNo, Main_Menu_Ui_Manager::PageOf(c.character)) << c.character;
        // Stopped again so that the checks below can see only a delayed burst: none at 0.45 s, and
        // one by 0.55 s if the page flipped.
        Confetti().Stop(true);
        Seconds(0.45);
        EXPECT_FALSE(Confetti().isPlaying()) << c.character;
        Seconds(0.1);
        EXPECT_EQ(Confetti().isPlaying(), c.confettiHalfASecondLater) << c.character;
        EXPECT_FALSE(menu().palletChanger->isInTransition) << c.character;
    }
}

TEST_F(Roster, ThePagesSlideAndPressesDuringASlideAreIgnored)
{
    OpenMenu();
    PalletChanger& changer = *menu().palletChanger;
    changer.OnButtonPressed();
    changer.OnButtonPressed(); // mid-slide
    // Had the second press counted, the changer would be back on page 0; it must end on page 1
    // with the first page moved out by xPos.
    Seconds(0.55);
    EXPECT_EQ(changer.onPalletNo, 1);
    EXPECT_NEAR(changer.pallet1->transform().localPosition().x, -changer.xPos, 1e-3f);
    EXPECT_NEAR(changer.pallet2->transform().localPosition().x, 0.0f, 1e-3f);
    EXPECT_FALSE(changer.selectImage1->activeSelf());
    EXPECT_TRUE(changer.selectImage2->activeSelf());
}

TEST_F(Roster, BuyingCharacterZeroAnOwnedOneOrWithEveryoneOwnedChangesNothing)
{
    store->SetInt(PrefKeys::Coins, 900);
    OpenMenu();
    // The ten arguments are the ownership of characters 1 to 10 in order, so the fourth makes
    // number 4 owned.
    menu().CharacterUnlock(0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
    for (int k : {0, 4}) {
        menu().SetActiveCharater(k);
        menu().RandomUnlockCharater();
        // 900 covers the price of 500, so an unchanged balance means the purchase was refused and
        // not that money was short.
        EXPECT_EQ(Int(PrefKeys::Coins), 900) << k;
    }

    menu().CharacterUnlock(1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    engine::LogCapture log;
    menu().SetActiveCharater(5);
    menu().RandomUnlockCharater();
    EXPECT_EQ(log.Count("All Characters Unlocked"), 1);
    EXPECT_EQ(Int(PrefKeys::Coins), 900);

    log.Clear();
    store->SetInt(PrefKeys::Coins, 10);
    Frames(1); // the menu reads the balance every frame
    // Everyone is still owned, yet 10 coins bring no message: it also depends on having the price.
    menu().RandomUnlockCharater();
    EXPECT_EQ(log.Count("All Characters Unlocked"), 0);
}

TEST_F(Roster, AFreshInstallPreviewsCharacterZero)
{
    OpenMenu();
    EXPECT_EQ(Int(PrefKeys::ActiveCharaterIndex), 0);
    const auto& models = menu().showCaseCharaters;
    // Character 0 plus the ten that have ownership keys.
    ASSERT_EQ(models.size(), 11u);
    for (size_t i = 0; i < models.size(); ++i)
        EXPECT_EQ(models[i]->activeSelf(), i == 0) << i;
    // Opening the panel stores the ten ownership keys as 0.
    navigation().OpenRoster();
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(Int(PrefKeys::Indexed(PrefKeys::ChaPrefix, k)), 0) << k;
}

TEST_F(Roster, AStoredRiderOutsideTheRosterIsBroughtIntoRangeWithOneLine)
{
    store->SetInt(PrefKeys::ActiveCharaterIndex, 14);
    engine::LogCapture log;
    OpenMenu();
    // The last model has index 10, so a stored 14 previews that one.
    EXPECT_TRUE(menu().showCaseCharaters[10]->activeSelf());
    EXPECT_EQ(log.Count("ActiveCharaterIndex holds 14"), 1);
    EXPECT_EQ(Int(PrefKeys::ActiveCharaterIndex), 14); // the stored value itself is left alone
}

TEST_F(Roster, TheShowcaseStandsInTheWorldOrInFrontOfTheMenu)
{
    OpenMenu();
    Main_Menu_Ui_Manager& m = menu();
    m.EnableUICharaterShowcase();
    // Compares world positions by distance, with a small tolerance for rounding in the transforms.
    EXPECT_LT((m.characterParent->transform().position() - m.uiCharaterPos->transform().position()).magnitude(), 1e-3f);
    m.EnableWorldCharaterShowcase();
    EXPECT_LT((m.characterParent->transform().position() - m.worldCharaterPos->transform().position()).magnitude(), 1e-3f);
}

} // namespace
} // namespace menutest
