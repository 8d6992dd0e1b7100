/*
 * Follows a rewarded ad from the request to the payment. A request first writes what is owed into
 * the store and then asks for the ad; the reward event later reads that record, clears AdStarted
 * and credits the coins, so the store is the only link between the two. The first fixture raises
 * reward events by hand to test the record itself. The second plays an ad on the local network and
 * presses its close button, so that the watching time decides whether a reward comes.
 */
#include "ServiceFixture.h"

#include "engine/core/Settings.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "platform/LocalAdsNetwork.h"

#include <functional>
#include <string>

namespace {

using platform::AdFormat;
using servicetest::ServiceFixture;

class RewardRequestTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        // The service comes up before the purchasing manager, whose requests go through it to the
        // network.
        ads = &StartAdService();
        purchasing = &MakePurchasingManager();
        // A known balance, so a grant shows up as a difference from 100.
        store->SetInt("Coins", 100);
    }
    // Sets readiness directly, without a load event, so a test can make a request while no ad is
    // available.
    void AdReady(bool ready = true) { network->SetReady(AdFormat::Rewarded, ads->RewardedAdUnitId, ready); }
    void Reward() { network->Rewarded(AdFormat::Rewarded, ads->RewardedAdUnitId); }
    int Loads() const { return network->Count("load", AdFormat::Rewarded); }

    AdService* ads = nullptr;
    PurchasingManager* purchasing = nullptr;
};

TEST_F(RewardRequestTest, EachRequestWritesItsRecordThenAsksForTheAd)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing and
        // take the manager as their argument.
        void (*request)(PurchasingManager&);
        const char* adType;
    };
    const Case cases[] = {
        {"10 coins", [](PurchasingManager& p) { p.Get10Coins(); }, "10Coins"},
        {"skip", [](PurchasingManager& p) { p.GetFreeLevelSkip(); }, "SkipLevel"},
        {"multiplier", [](PurchasingManager& p) { p.GetCoinMultiplier(35, true); }, "CoinMultiplier"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the 1 read below has to come from this request and not from
        // the one before.
        store->SetInt("AdStarted", 0);
        AdReady();
        const int shows = network->Count("show", AdFormat::Rewarded);
        c.request(*purchasing);
        EXPECT_EQ(store->GetInt("AdStarted"), 1) << c.name;
        EXPECT_EQ(store->GetString("AdType"), c.adType) << c.name;
        EXPECT_EQ(network->Count("show", AdFormat::Rewarded), shows + 1) << c.name;
    }
    // The multiplier case ran last, and its amount and claim flag are still in the store. The call
    // below shows that false overwrites the flag instead of leaving the old 1.
    EXPECT_EQ(store->GetInt("CoinMultiplied"), 35);
    EXPECT_EQ(store->GetInt("FinalLevelClaim"), 1);
    purchasing->GetCoinMultiplier(0, false);
    EXPECT_EQ(store->GetInt("FinalLevelClaim"), 0);
}

TEST_F(RewardRequestTest, TwoRewardsForOneRequestGrantOnceAndEachLoadsTheNextAd)
{
    AdReady();
    purchasing->Get10Coins();
    const int loads = Loads();
    engine::LogCapture log;
    Reward();
    // The first reward pays 100 + 10 = 110 and clears AdStarted, so the second finds no open
    // request and leaves the balance alone.
    EXPECT_EQ(store->GetInt("Coins"), 110);
    EXPECT_EQ(store->GetInt("AdStarted"), 0);
    Reward();
    EXPECT_EQ(store->GetInt("Coins"), 110) << "the second reward finds nothing owed";
    // No dismissal is sent and no frame runs, so both loads come from the reward events, including
    // the one that paid nothing.
    EXPECT_EQ(Loads(), loads + 2);
    EXPECT_EQ(log.Count("Rewarded ad received reward"), 2);
}

TEST_F(RewardRequestTest, ARequestWhoseAdWasNotReadyIsReplacedByTheLaterOne)
{
    AdReady(false);
    purchasing->GetCoinMultiplier(500, false);
    EXPECT_EQ(network->Count("show", AdFormat::Rewarded), 0) << "not ready: nothing shown";
    EXPECT_EQ(store->GetInt("AdStarted"), 1) << "the record stays written";
    AdReady();
    purchasing->Get10Coins();
    Reward();
    // The store holds one record, not a queue: the later request replaced the kind, so 10 coins
    // are added and the 500 are not.
    EXPECT_EQ(store->GetInt("Coins"), 110) << "only the later request's kind is granted";
}

TEST_F(RewardRequestTest, AKindDifferingOnlyInLetterCaseGrantsNothingButStillLoads)
{
    for (const char* adType : {"10coins", "10COINS", "skiplevel", "coinMultiplier", ""}) {
        // Set again on each pass, because a reward clears AdStarted even when it does not
        // recognise the kind.
        store->SetInt("AdStarted", 1);
        store->SetString("AdType", adType);
        // Gives a loosely matched multiplier something to pay, so it would show as 140 coins.
        store->SetInt("CoinMultiplied", 40);
        const int loads = Loads();
        Reward();
        EXPECT_EQ(store->GetInt("Coins"), 100) << adType;
        EXPECT_EQ(store->GetInt("AdStarted"), 0) << adType;
        EXPECT_EQ(Loads(), loads + 1) << adType;
    }
}

TEST_F(RewardRequestTest, ARewardWithNothingRequestedOrACoinBalanceMissingFromTheStore)
{
    // AdStarted was not set by any request here, so the reward has nothing to grant.
    Reward();
    EXPECT_EQ(store->GetInt("Coins"), 100);
    store->DeleteKey("Coins");
    store->SetInt("AdStarted", 1);
    store->SetString("AdType", "10Coins");
    Reward();
    EXPECT_EQ(store->GetInt("Coins"), 10) << "a missing balance counts as 0";
}

TEST_F(RewardRequestTest, AnOwedMultiplierOutsideARaceCreditsTheCoinsAndSaysWhyNothingElseHappens)
{
    store->SetInt("AdStarted", 1);
    store->SetString("AdType", "CoinMultiplier");
    store->SetInt("CoinMultiplied", 40);
    store->SetInt("FinalLevelClaim", 1);
    engine::LogCapture log;
    Reward();
    // The 40 coins are added to the 100 even with no race running; the final level flag stays as
    // it was.
    EXPECT_EQ(store->GetInt("Coins"), 140);
    EXPECT_EQ(store->GetInt("FinalLevelClaim"), 1);
    EXPECT_TRUE(log.Contains("no race screens in this scene"));
}

// The network on this machine, its ad an overlay with a close button that a finger presses.
class LocalRewardTest : public ServiceFixture {
protected:
    // Call this first in a test. The settings are loaded before the network is built, and the
    // network is in place before the service starts. A failed ASSERT in here leaves this function,
    // not the test that called it.
    void Start(const std::string& settings)
    {
        std::string error;
        ASSERT_TRUE(engine.settings().LoadText(settings, error)) << error;
        auto local = std::make_unique<platform::LocalAdsNetwork>(engine, services().reachability());
        // Keeps a plain pointer for the test, since the next line hands ownership to the services.
        network = local.get();
        services().SetAds(std::move(local));
        ads = &engine.CreateGameObject("AdService").AddComponent<AdService>();
        purchasing = &MakePurchasingManager();
        store->SetInt("Coins", 100);
        Seconds(1.0); // started, and a rewarded ad loaded
    }
    // Presses and releases the pointer over the object, a frame each.
    void Tap(engine::GameObject& object)
    {
        engine::Vector2 at;
        ASSERT_TRUE(engine::UiSystem::Of(engine).ScreenCenter(object, at));
        engine.input().QueueEvent({engine::PointerEvent::Type::Down, at});
        Frames(1);
        engine.input().QueueEvent({engine::PointerEvent::Type::Up, at});
        Frames(1);
    }
    // Asks for the reward, waits `watch` seconds with the ad up and presses its close button.
    void WatchAndClose(const std::function<void()>& request, double watch)
    {
        ASSERT_TRUE(network->IsAdReady(AdFormat::Rewarded, ads->RewardedAdUnitId));
        request();
        ASSERT_TRUE(network->showingAd());
        Seconds(watch);
        // The button may be missing early in the ad, so `watch` has to be long enough for it to
        // appear.
        ASSERT_NE(network->closeButton(), nullptr) << "a way out after " << watch << " s";
        Tap(*network->closeButton());
        Seconds(1.0); // the events arrive, the next ad loads
        EXPECT_FALSE(network->showingAd());
    }

    // Hides the fixture's recording network of the same name, so the tests below talk to the local
    // one.
    platform::LocalAdsNetwork* network = nullptr;
    AdService* ads = nullptr;
    PurchasingManager* purchasing = nullptr;
};

TEST_F(LocalRewardTest, ClosingARewardedAdBeforeItsEndPaysNothingAndTheNextAdLoads)
{
    // The ad runs 6 s and can be closed after 2 s. Watching for 2.5 s lands between the two, and
    // 6.2 s lies just past the end.
    Start(R"({"ads": {"rewarded": {"adLength": 6, "closeAfter": 2}}})");
    struct Case {
        const char* name;
        std::function<void()> request;
        int pays;
    };
    const Case cases[] = {
        {"10 coins", [this] { purchasing->Get10Coins(); }, 10},
        {"multiplier", [this] { purchasing->GetCoinMultiplier(40, false); }, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, because the first one leaves 110 coins and the multiplier
        // then brings them to 150.
        const int before = store->GetInt("Coins");
        engine::LogCapture log;
        WatchAndClose(c.request, 2.5);
        EXPECT_EQ(store->GetInt("Coins"), before) << "closed early: no reward";
        EXPECT_EQ(store->GetInt("AdStarted"), 1) << "the request still waits for a reward";
        EXPECT_FALSE(log.Contains("Rewarded ad received reward"));
        EXPECT_TRUE(log.Contains("Rewarded ad dismissed"));
        EXPECT_TRUE(network->IsAdReady(AdFormat::Rewarded, ads->RewardedAdUnitId)) << "the dismissal loaded the next";

        // The same request watched to the end pays.
        log.Clear();
        // Asking again rewrites the record left open by the early close, so the two requests
        // together pay once.
        WatchAndClose(c.request, 6.2);
        EXPECT_EQ(store->GetInt("Coins"), before + c.pays);
        EXPECT_EQ(store->GetInt("AdStarted"), 0);
        EXPECT_EQ(log.Count("Rewarded ad received reward"), 1);
    }
}

} // namespace
