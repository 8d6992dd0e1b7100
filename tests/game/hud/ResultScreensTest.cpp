/*
 * Checks what happens to the saved coins, checkpoints, unlocked planets, game speed and active
 * scene when a race ends in the reward pallet, the fail screen or the win screen. The fixture
 * registers a build list whose race entries build a fully wired scene, so a test first fills the
 * store, then calls Open, then drives the UI_Manager it finds there. Rewarded ads are completed by
 * hand through Reward, and scene changes are looked at after one more engine frame. The store, the
 * scripted network and the scripted analytics outlive a scene load, so loops that open the race
 * several times see what earlier rounds left in them.
 */
#include "game/race/RaceFixture.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/hud/CoinMeter.h"
#include "game/hud/MultipliedRewardClaimer.h"
#include "game/services/AdService.h"
#include "game/services/PurchasingManager.h"
#include "platform/ScriptedAdsNetwork.h"
#include "platform/ScriptedAnalytics.h"
#include "platform/Services.h"

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using platform::AdFormat;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMenu = 1;
constexpr int kRace = 2;

// A build list with a menu at index 1 and two race scenes at 2 and 3, each race the small race of the
// race fixture with the result screens wired as a scene wires them; rewarded ads come from the scripted
// network, analytics events go to the scripted service.
class ResultScreens : public racetest::RaceFixture {
protected:
    // The raw pointers are taken before the unique_ptrs are moved into Services, because the
    // moved-from pointers are empty afterwards. The fixture does not own either object.
    ResultScreens()
    {
        auto scripted = std::make_unique<platform::ScriptedAdsNetwork>();
        network = scripted.get();
        platform::Services::Of(engine).SetAds(std::move(scripted));
        auto a = std::make_unique<platform::ScriptedAnalytics>();
        analytics = a.get();
        platform::Services::Of(engine).SetAnalytics(std::move(a));

        engine::BuildList list;
        // The empty entry takes index 0, which is what puts the menu at kMenu and the first race
        // at kRace.
        list.Add("Boot", [](engine::Scene&) {});
        list.Add("Menu", [this](engine::Scene&) { engine.CreateGameObject("MenuMarker"); });
        for (const char* name : {"Race", "Race2"})
            list.Add(name, [this](engine::Scene&) { BuildScene(); });
        engine.scenes().SetBuildList(std::move(list));
        GameObject& services = engine.CreateGameObject("Services");
        // The ad service has to survive every LoadScene, since the tests keep using the ads
        // pointer across several loads.
        engine.MoveToPersistentScene(services);
        ads = &services.AddComponent<AdService>();
    }
    ~ResultScreens() override { engine::Time::SetTimeScale(1.0f); }

    // Runs on each load of a race scene, so everything is created and wired anew each time, and
    // the fixture's pointers are overwritten with the new scene's objects.
    void BuildScene()
    {
        Begin();
        MakeGround();
        MakeServices();
        GameObject& hud = uiManager->gameObject();
        auto child = [&](const std::string& name, GameObject* parent = nullptr) -> GameObject& {
            GameObject& o = engine.CreateGameObject(name, parent ? &parent->transform() : &hud.transform());
            return o;
        };
        GameObject& pallet = child("RewardPallet");
        GameObject& fail = child("FailUI");
        GameObject& win = child("WinUI");
        uiManager->rewardPallet = &pallet;
        uiManager->failUI = &fail;
        uiManager->winUI = &win;
        // The order of creation fixes the indices the tests use in noThanksButtons: 0 belongs to
        // the pallet, 1 to the win screen, and the Respawn button added after the loop is the
        // last. Only the win screen's claimer counts as the final level.
        for (GameObject* screen : {&pallet, &win}) {
            GameObject& meterObject = child("CoinMeter", screen);
            auto& meter = meterObject.AddComponent<CoinMeter>();
            meter.coinMultiplier = &child("Amount", &meterObject).AddComponent<engine::Text>();
            auto& claimer = child("Claim", screen).AddComponent<MultipliedRewardClaimer>();
            claimer.coinMeter = &meter;
            claimer.isAtFinalLevel = screen == &win;
            uiManager->noThanksButtons.emplace_back(&child("NoThanks", screen));
        }
        uiManager->claimButton.emplace_back(&child("Skip", &fail));
        uiManager->noThanksButtons.emplace_back(&child("Respawn", &fail));
        uiManager->replayBtn = &child("Replay", &fail);
        uiManager->zelmoaChallange = &child("Challenge");
        for (int i = 0; i < 3; ++i)
            uiManager->zelmoaChallangeImages.emplace_back(&child("Image" + std::to_string(i), uiManager->zelmoaChallange.get()));
        uiManager->QuateUiOnWin = &child("QuoteWin").AddComponent<engine::Text>();
        uiManager->QuateUiOnFail = &child("QuoteFail").AddComponent<engine::Text>();
        uiManager->quatesWin = {"win one", "win two"};
        uiManager->quatesFail = {"fail one"};
        // 3 is the build index of the second race, so that one is the last planet. The 2 below is
        // the planet count a final claim is expected to unlock.
        uiManager->maxLevels = 3;
        uiManager->planetUnlockIndex = 2;
        // Everything the screens should reveal starts hidden, so a later check for an active
        // object proves that the code under test switched it on.
        for (GameObject* o : {&pallet, &fail, &win, uiManager->replayBtn.get(), uiManager->zelmoaChallange.get(),
                              &uiManager->QuateUiOnWin->gameObject(), &uiManager->QuateUiOnFail->gameObject()})
            o->SetActive(false);
        for (auto* list : {&uiManager->noThanksButtons, &uiManager->claimButton, &uiManager->zelmoaChallangeImages})
            for (auto& o : *list)
                o->SetActive(false);
        engine.CreateGameObject("Purchasing").AddComponent<PurchasingManager>();
        ridersParent = &engine.CreateGameObject("Riders");
        // Drops what an earlier load left in the list before the new scene's rider is made.
        riders.clear();
        Player_Manger& player = MakeRider(&ridersParent->transform(), "Player");
        MakeGameManager(player, planet);
        End();
    }

    // Loads the race scene (fresh store state as the test set it) and runs its first frame.
    void Open(int buildIndex = kRace)
    {
        engine.scenes().LoadScene(buildIndex);
        engine.Frame(kFrame);
        ui = UI_Manager::instance.get();
        ASSERT_NE(ui, nullptr);
        // The network outlives the scenes, so only the first Open of a test finishes its
        // initialization.
        if (!network->initialized)
            network->FinishInitialization();
        network->SetReady(AdFormat::Rewarded, ads->RewardedAdUnitId, true);
    }
    void RealSeconds(double s)
    {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number does not lose one: 0.9 s gives 54 frames and 2.1 s gives 126.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i)
            engine.Frame(kFrame);
    }
    int ActiveScene() { return engine.scenes().GetActiveScene().buildIndex(); }
    // An empty list counts as not shown, so a list that was never wired cannot pass a positive
    // check.
    static bool Shown(const std::vector<engine::Ref<GameObject>>& objects)
    {
        for (const auto& o : objects)
            if (!o->activeSelf())
                return false;
        return !objects.empty();
    }
    int ImagesShown() const
    {
        int n = 0;
        for (const auto& o : ui->zelmoaChallangeImages)
            n += o->activeSelf() ? 1 : 0;
        return n;
    }
    // Joins the first two parameters of each level_end event as "level|result", in the order they
    // were logged. A call with fewer than two parameters makes at() throw.
    std::vector<std::string> LevelEnds() const
    {
        std::vector<std::string> out;
        for (const auto& c : analytics->calls)
            if (c.what == "event" && c.name == "level_end")
                out.push_back(c.parameters.at(0).value + "|" + c.parameters.at(1).value);
        return out;
    }
    // Plays the network's part in reporting a finished rewarded ad; a test calls it after a claim
    // or skip has asked for the ad.
    void Reward() { network->Rewarded(AdFormat::Rewarded, ads->RewardedAdUnitId); }

    // Read by BuildScene, so a test that wants another planet changes it before Open.
    LevelType planet = LevelType::greenLevel;
    platform::ScriptedAdsNetwork* network = nullptr;
    platform::ScriptedAnalytics* analytics = nullptr;
    AdService* ads = nullptr;
    UI_Manager* ui = nullptr;
};

TEST_F(ResultScreens, ThePalletOpenedTwiceStoresTheSameTotalPlusTheNewCoinsAndFreezesASecondLater)
{
    store->SetInt("Coins", 100);
    Open();
    EXPECT_EQ(ui->coins, 100);
    for (int i = 0; i < 5; ++i)
        ui->IncreseCoinCount();
    ui->EnableRewardPallet();
    EXPECT_EQ(store->GetInt("Coins"), 105);
    EXPECT_TRUE(ui->rewardPallet->activeSelf());
    // The meter receives the 5 coins of this scene, not the saved total of 105.
    EXPECT_EQ(ui->rewardPallet->GetComponentInChildren<CoinMeter>()->collectedCoins, 5);
    EXPECT_TRUE(ui->zelmoaChallange->activeSelf());
    EXPECT_EQ(ImagesShown(), 1);
    EXPECT_TRUE(ui->QuateUiOnWin->gameObject().activeSelf());
    EXPECT_TRUE(ui->QuateUiOnWin->text == "win one" || ui->QuateUiOnWin->text == "win two");
    EXPECT_EQ(LevelEnds(), std::vector<std::string>{"Green Level : 1|true"});

    // 54 frames stop short of the freeze at 1 s; the next 12 bring the total to 1.1 s and pass it.
    RealSeconds(0.9);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(ui->noThanksButtons));
    RealSeconds(0.2);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "frozen 1 s of real time after the pallet opened";
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.0f);
    // The total is now 2.05 s, over half of it with the game at time scale 0, so the buttons can
    // only come if their delay runs on real time.
    RealSeconds(0.95);
    EXPECT_TRUE(ui->noThanksButtons[0]->activeSelf()) << "decline buttons 2 s of real time after opening";

    // The scene now holds 10 coins on top of the 100 it started with, which makes 110. Adding the
    // scene's coins to the already stored 105 would give 115.
    for (int i = 0; i < 5; ++i)
        ui->IncreseCoinCount();
    ui->EnableRewardPallet();
    EXPECT_EQ(store->GetInt("Coins"), 110);
    EXPECT_GE(ImagesShown(), 1) << "an image shown earlier stays shown";
    // The second opening may pick the image that is already visible or a new one, so both one and
    // two are accepted.
    EXPECT_LE(ImagesShown(), 2);

    ui->DisableRewardPallet();
    EXPECT_FALSE(ui->rewardPallet->activeSelf());
    // The second opening has its own freeze due after 1 s. Still running at full speed after 1.05
    // s shows that closing the pallet ended the first freeze and called off the second.
    RealSeconds(1.05);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(ResultScreens, TheFailScreenOffersTheSkipExactlyWhileItCanRaiseTheCheckpoint)
{
    struct Case {
        int stored;
        bool claim;
    };
    // A skip raises the checkpoint by one up to 9, so 8 still gets the offer while 9 has nothing
    // left to gain and gets the replay button instead.
    for (const Case c : {Case{0, true}, Case{8, true}, Case{9, false}}) {
        // The analytics service keeps its calls across scene loads, and LevelEnds is compared with
        // a list of exactly one event.
        analytics->calls.clear();
        store->SetInt("GreenCurrentCheckPoint", c.stored);
        Open();
        ui->EnableFailUI();
        EXPECT_TRUE(ui->failUI->activeSelf());
        EXPECT_TRUE(ui->zelmoaChallange->activeSelf());
        EXPECT_EQ(ui->QuateUiOnFail->text, "fail one");
        EXPECT_EQ(Shown(ui->claimButton), c.claim) << c.stored;
        EXPECT_EQ(ui->replayBtn->activeSelf(), !c.claim) << c.stored;
        EXPECT_FALSE(ui->noThanksButtons.back()->activeSelf());
        RealSeconds(2.1);
        EXPECT_EQ(ui->noThanksButtons.back()->activeSelf(), c.claim) << "declines 2 s later, and only beside a claim";
        EXPECT_EQ(LevelEnds(), std::vector<std::string>{"Green Level1|false"});
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the fail screen does not freeze";
    }
}

TEST_F(ResultScreens, AGrantedSkipRaisesTheCheckpointUpToNineAndAlwaysRestarts)
{
    struct Case {
        int stored;
        int after;
    };
    for (const Case c : {Case{0, 1}, Case{8, 9}, Case{9, 9}}) {
        store->SetInt("GreenCurrentCheckPoint", c.stored);
        store->SetFloat("GreenCurrentAirTime", 7.5f);
        Open();
        const engine::Ref<UI_Manager> before = UI_Manager::instance; // empties when its scene goes
        ui->EnableFailUI();
        ui->SkipCheckPoint(false);
        EXPECT_EQ(store->GetString("AdType"), "SkipLevel");
        // The count runs on through the loop because the network is shared by all rounds: 1 show
        // after the first case, 2 after the second and 3 after the third.
        EXPECT_EQ(network->Count("show", AdFormat::Rewarded), 1 + (c.stored == 0 ? 0 : c.stored == 8 ? 1 : 2));
        Reward();
        EXPECT_EQ(store->GetInt("GreenCurrentCheckPoint"), c.after) << c.stored;
        EXPECT_EQ(store->GetFloat("GreenCurrentAirTime"), 7.5f) << "the air time is not touched";
        // The reward writes the store at once, but the reload is only visible after the next
        // frame.
        engine.Frame(kFrame);
        EXPECT_EQ(ActiveScene(), kRace);
        EXPECT_FALSE(before) << "the scene was loaded again";
        EXPECT_TRUE(UI_Manager::instance);
        // The new scene's manager has read the raised checkpoint from the store.
        EXPECT_EQ(GameManager::instance->currentCheckPoint, c.after);
    }
}

TEST_F(ResultScreens, AMultiplierClaimedBeforeTheMeterRanCreditsNothingButStillRestartsOrUnlocks)
{
    for (bool final : {false, true}) {
        store->SetInt("Coins", 50);
        store->SetInt("AvailablePlanets", 0);
        Open();
        GameObject* screen = final ? ui->winUI.get() : ui->rewardPallet.get();
        final ? ui->EnableWinUI() : ui->EnableRewardPallet();
        // No frame runs between opening the screen and this claim, so the meter has not yet worked
        // out an amount and the reward is worth 0.
        screen->GetComponentInChildren<MultipliedRewardClaimer>()->Claim();
        // The key remembers across the ad that the claim came from the final level. It is 1 only
        // between a win screen claim and its reward, and is back at 0 afterwards.
        EXPECT_EQ(store->GetInt("FinalLevelClaim"), final ? 1 : 0);
        Reward();
        EXPECT_EQ(store->GetInt("Coins"), 50) << "0 multiplied coins";
        engine.Frame(kFrame);
        EXPECT_EQ(ActiveScene(), final ? kMenu : kRace) << final;
        EXPECT_EQ(store->GetInt("FinalLevelClaim"), 0);
        EXPECT_EQ(store->GetInt("AvailablePlanets"), final ? 2 : 0);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
}

TEST_F(ResultScreens, TheMeterMultipliesTheSceneCoinsAndTheRewardCreditsThemOnTopOfTheSavedTotal)
{
    store->SetInt("Coins", 40);
    Open();
    for (int i = 0; i < 6; ++i)
        ui->IncreseCoinCount();
    ui->EnableRewardPallet();
    CoinMeter* meter = ui->rewardPallet->GetComponentInChildren<CoinMeter>();
    // Sets the factor directly instead of waiting for the meter: 6 coins times 3 is 18. No frame
    // runs before the claim, so the amount cannot change in between.
    meter->ShowCoinMultiplication(3);
    EXPECT_EQ(meter->multipliedCoins, 18);
    EXPECT_EQ(meter->coinMultiplier->text, "18");
    ui->rewardPallet->GetComponentInChildren<MultipliedRewardClaimer>()->Claim();
    Reward();
    // Opening the pallet already stored 40 + 6 = 46, and the reward adds 18 to that, giving 64.
    EXPECT_EQ(store->GetInt("Coins"), 46 + 18);
}

TEST_F(ResultScreens, TheFinalClaimNeverLowersTheUnlockedPlanets)
{
    struct Case {
        int stored;
        int expected;
    };
    // The result is the larger of the stored count and the scene's planetUnlockIndex of 2, so 0
    // rises to 2 while 5 stays.
    for (const Case c : {Case{0, 2}, Case{2, 2}, Case{5, 5}}) {
        store->SetInt("AvailablePlanets", c.stored);
        Open();
        ui->CoinMultiplierClaimed(true);
        EXPECT_EQ(store->GetInt("AvailablePlanets"), c.expected) << c.stored;
        engine.Frame(kFrame);
        EXPECT_EQ(ActiveScene(), kMenu);
    }
    // A scene binding that sets the count directly stores what it is given.
    Open();
    // The store still holds 5 from the last case, so reading back 1 shows that this call can lower
    // the count, unlike the final claim.
    ui->UnloackPlanets(1);
    EXPECT_EQ(store->GetInt("AvailablePlanets"), 1);
}

TEST_F(ResultScreens, TheWinScreenStoresTheCoinsResetsThePlanetAndDoesNotFreeze)
{
    store->SetInt("Coins", 20);
    store->SetInt("GreenCurrentCheckPoint", 9);
    store->SetFloat("GreenCurrentAirTime", 33.0f);
    Open();
    for (int i = 0; i < 4; ++i)
        ui->IncreseCoinCount();
    ui->EnableWinUI();
    EXPECT_EQ(store->GetInt("Coins"), 24);
    EXPECT_EQ(store->GetInt("GreenCurrentCheckPoint"), 0);
    EXPECT_EQ(store->GetFloat("GreenCurrentAirTime"), 0.0f);
    EXPECT_EQ(ui->winUI->GetComponentInChildren<CoinMeter>()->collectedCoins, 4);
    EXPECT_EQ(LevelEnds(), std::vector<std::string>{"Green Planet|true"});
    // Long enough to pass both the 1 s at which the pallet would freeze the game and the 2 s after
    // which the decline buttons come.
    RealSeconds(2.1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(ui->noThanksButtons[1]->activeSelf());
    ui->DisablewinUI();
    EXPECT_FALSE(ui->winUI->activeSelf());
    EXPECT_FALSE(ui->zelmoaChallange->activeSelf());
}

TEST_F(ResultScreens, PlanetFourLogsNothingOffersNothingAndResetsNoKeys)
{
    // This planet has no checkpoint key of its own, so the screens have no progress to report,
    // raise or reset.
    planet = LevelType::fallguysLevel;
    Open();
    ui->EnableFailUI();
    RealSeconds(2.1);
    EXPECT_FALSE(Shown(ui->claimButton));
    EXPECT_FALSE(ui->replayBtn->activeSelf());
    EXPECT_FALSE(ui->noThanksButtons.back()->activeSelf());
    ui->EnableRewardPallet();
    ui->EnableWinUI();
    EXPECT_TRUE(LevelEnds().empty());
    // Searches for the part the planets' checkpoint keys have in common, so a key written under
    // another planet's prefix is caught as well.
    for (const auto& entry : store->Dump())
        EXPECT_EQ(entry.key.find("CurrentCheckPoint"), std::string::npos) << entry.key;
}

TEST_F(ResultScreens, PlayNextLevelGoesOnInBuildOrderAndFromTheLastPlanetToTheMenu)
{
    Open(kRace);
    ui->PlayNextLevel();
    engine.Frame(kFrame);
    EXPECT_EQ(store->GetInt("LevelNo"), 3);
    EXPECT_EQ(ActiveScene(), 3);
    // The previous manager went away with its scene, so the pointer is fetched again before the
    // next call.
    ui = UI_Manager::instance.get();
    ui->PlayNextLevel(); // build index 3 is maxLevels
    engine.Frame(kFrame);
    EXPECT_EQ(store->GetInt("LevelNo"), 1);
    EXPECT_EQ(ActiveScene(), kMenu);
}

TEST_F(ResultScreens, LeavingTheRaceCancelsEveryPendingDelayedCall)
{
    struct Case {
        const char* move;
        int scene;
    };
    for (const Case c : {Case{"restart", kRace}, Case{"menu", kMenu}}) {
        SCOPED_TRACE(c.move);
        Open();
        ui->EnableRewardPallet(); // a freeze is pending for 1 s from now
        c.scene == kRace ? ui->RestartLevel() : ui->GoToMainMenu();
        // Covers the scene change as well as the moment, 1 s after the pallet opened, at which its
        // freeze was due.
        RealSeconds(1.5);
        EXPECT_EQ(ActiveScene(), c.scene);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the pallet's freeze never fired into the next scene";
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    }
}

} // namespace
