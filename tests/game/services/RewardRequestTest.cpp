/*
 * Follows a rewarded ad from the player's request to the grant. PurchasingManager writes a record
 * of what is owed into the store and then asks for the ad; the reward event reads that record,
 * pays it, clears AdStarted and loads the next ad. Because the two halves meet only in the store,
 * some tests write the record by hand instead of making a request. Set-up starts each test with
 * 100 coins.
 */
#include "ServiceFixture.h"

#include <string>

namespace {

using platform::AdFormat;
using servicetest::ServiceFixture;

class RewardRequestTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ads = &StartAdService();
        purchasing = &MakePurchasingManager();
        store->SetInt("Coins", 100);
    }
    void AdReady(bool ready = true) { network->SetReady(AdFormat::Rewarded, ads->RewardedAdUnitId, ready); }
    void Reward() { network->Rewarded(AdFormat::Rewarded, ads->RewardedAdUnitId); }
    // Includes the load made at start-up, so tests compare it with an earlier count.
    int Loads() const { return network->Count("load", AdFormat::Rewarded); }

    AdService* ads = nullptr;
    PurchasingManager* purchasing = nullptr;
};

TEST_F(RewardRequestTest, EachRequestWritesItsRecordThenAsksForTheAd)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*request)(PurchasingManager&);
        const char* adType;
    };
    const Case cases[] = {
        {"10 coins", [](PurchasingManager& p) { p.Get10Coins(); }, "10Coins"},
        {"skip", [](PurchasingManager& p) { p.GetFreeLevelSkip(); }, "SkipLevel"},
        {"multiplier", [](PurchasingManager& p) { p.GetCoinMultiplier(35, true); }, "CoinMultiplier"},
    };
    for (const Case& c : cases) {
        // Cleared each round, so the 1 read below comes from this request and not from the one
        // before.
        store->SetInt("AdStarted", 0);
        AdReady();
        const int shows = network->Count("show", AdFormat::Rewarded);
        c.request(*purchasing);
        EXPECT_EQ(store->GetInt("AdStarted"), 1) << c.name;
        EXPECT_EQ(store->GetString("AdType"), c.adType) << c.name;
        EXPECT_EQ(network->Count("show", AdFormat::Rewarded), shows + 1) << c.name;
    }
    EXPECT_EQ(store->GetInt("CoinMultiplied"), 35);
    EXPECT_EQ(store->GetInt("FinalLevelClaim"), 1);
    // A second call with other arguments shows that the flag is written both ways and does not
    // keep an earlier 1.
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
    EXPECT_EQ(store->GetInt("Coins"), 110);
    // The first reward clears this flag, and that is what keeps the second one from paying again.
    EXPECT_EQ(store->GetInt("AdStarted"), 0);
    Reward();
    EXPECT_EQ(store->GetInt("Coins"), 110) << "the second reward finds nothing owed";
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
    // This overwrites the kind left by the multiplier request, so the reward adds 10 to 100 and
    // the 500 coins are not paid.
    purchasing->Get10Coins();
    Reward();
    EXPECT_EQ(store->GetInt("Coins"), 110) << "only the later request's kind is granted";
}

TEST_F(RewardRequestTest, AKindDifferingOnlyInLetterCaseGrantsNothingButStillLoads)
{
    for (const char* adType : {"10coins", "10COINS", "skiplevel", "coinMultiplier", ""}) {
        store->SetInt("AdStarted", 1);
        store->SetString("AdType", adType);
        // A multiplier amount is left in the store, so a loose match on the kind would show up as
        // 140 coins.
        store->SetInt("CoinMultiplied", 40);
        const int loads = Loads();
        Reward();
        EXPECT_EQ(store->GetInt("Coins"), 100) << adType;
        // The flag is cleared even when the kind is unknown, so the record is not tried again by a
        // later reward.
        EXPECT_EQ(store->GetInt("AdStarted"), 0) << adType;
        EXPECT_EQ(Loads(), loads + 1) << adType;
    }
}

TEST_F(RewardRequestTest, ARewardWithNothingRequestedOrACoinBalanceMissingFromTheStore)
{
    // No request has been made, so the balance must stay at 100.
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
    // The multiplier amount is added to the balance: 100 and 40 make 140.
    EXPECT_EQ(store->GetInt("Coins"), 140);
    EXPECT_EQ(store->GetInt("FinalLevelClaim"), 1);
    EXPECT_TRUE(log.Contains("no race screens in this scene"));
}

} // namespace
