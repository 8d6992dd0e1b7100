/*
 * Drives an AdService against an ad network that records the calls it gets, and raises the
 * network's events by hand to see how the service answers. Each test reads the outcome from the
 * recorded calls, the captured log lines and the service's public retry counters. Retry waits run
 * in game time, so they pass only while a test runs frames, and events raised without a frame
 * between them are handled at the same game time. The last fixture swaps in the local network,
 * whose loads fail without the test's help, to check the same retry rules over many races.
 */
#include "ServiceFixture.h"

#include "engine/core/Time.h"
#include "platform/LocalAdsNetwork.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::AdErrorCode;
using platform::AdFormat;
using servicetest::kDt;
using servicetest::ServiceFixture;

// Adds a stopwatch for retries to the service fixture. It counts calls of one format at a time, so
// a retry of another format that comes due meanwhile does not disturb the measurement.
class AdServiceTest : public ServiceFixture {
protected:
    // Game seconds from now until the network is next asked to load the format (-1 when it is not
    // asked within the limit).
    double SecondsUntilLoad(AdFormat format, double limit)
    {
        // Loads made before this call do not count, so call it straight after the failure being
        // timed, before any frame runs.
        const int before = network->Count("load", format);
        const double start = engine::Time::time();
        // The limit is cut down to whole frames; the two extra frames keep that rounding from
        // missing a load that is due right at the limit.
        for (int i = 0; i < static_cast<int>(limit / kDt) + 2; ++i) {
            Frames(1);
            // The count is read after a whole frame, so the result can be up to one frame longer
            // than the real wait. The callers allow for this with kDt in their tolerances.
            if (network->Count("load", format) > before)
                return engine::Time::time() - start;
        }
        return -1.0;
    }
};

TEST_F(AdServiceTest, StartsTheNetworkThenSetsUpInterstitialRewardedAndBannerInThatOrder)
{
    // Built by hand instead of through StartAdService, because the checks below need the states
    // before the first frame and before the network is ready.
    AdService& ads = engine.CreateGameObject("AdService").AddComponent<AdService>();
    EXPECT_EQ(AdService::instance.get(), &ads);
    // Adding the component registers the instance at once, but the network is not started until a
    // frame has run.
    EXPECT_FALSE(network->initializeCalled);
    Frames(1);
    EXPECT_TRUE(network->initializeCalled);
    EXPECT_EQ(network->sdkKey, ads.SdkKey);
    EXPECT_TRUE(network->calls.empty()) << "no format is set up before the network says it is ready";

    engine::LogCapture log;
    network->FinishInitialization();
    EXPECT_TRUE(log.Contains("Ad network SDK initialised"));
    // An ASSERT, since the lines below index entries 0 to 3 and would read past the end of a
    // shorter list.
    ASSERT_EQ(network->calls.size(), 4u);
    EXPECT_EQ(network->calls[0].what, "load");
    EXPECT_EQ(network->calls[0].format, AdFormat::Interstitial);
    EXPECT_EQ(network->calls[0].adUnitId, ads.InterstitialAdUnitId);
    EXPECT_EQ(network->calls[1].what, "load");
    EXPECT_EQ(network->calls[1].format, AdFormat::Rewarded);
    EXPECT_EQ(network->calls[2].what, "create");
    EXPECT_EQ(network->calls[2].format, AdFormat::Banner);
    EXPECT_EQ(network->calls[3].what, "background");
    // Startup creates the banner and sets its background without showing it. The two formats
    // checked below need their own Initialize call, which other tests make.
    EXPECT_EQ(network->Count("showView", AdFormat::Banner), 0) << "the banner starts hidden";
    EXPECT_EQ(network->Count("load", AdFormat::RewardedInterstitial), 0);
    EXPECT_EQ(network->Count("create", AdFormat::MRec), 0);
}

TEST_F(AdServiceTest, TheFirstLiveServiceStaysRegisteredAndSurvivesSceneLoads)
{
    AdService& first = engine.CreateGameObject("AdService").AddComponent<AdService>();
    // Both components are added without running a frame, so the first one has to claim the
    // instance and move to the persistent scene as it is added. The later one must not take its
    // place.
    AdService& second = engine.CreateGameObject("AdService2").AddComponent<AdService>();
    EXPECT_EQ(AdService::instance.get(), &first);
    EXPECT_NE(AdService::instance.get(), &second);
    EXPECT_EQ(first.gameObject().scene(), &engine.scenes().persistentScene());
}

TEST_F(AdServiceTest, SevenFailedLoadsWaitTwoFourEightSixteenThirtyTwoSixtyFourSixtyFourThenASuccessResets)
{
    AdService& ads = StartAdService();
    // Startup leaves this format out, so it is set up here to let all three share one table of
    // cases.
    ads.InitializeRewardedInterstitialAds();
    struct Case {
        AdFormat format;
        std::string id;
        // Points at the live counter in the service, so every read in the loop sees the current
        // value and not the one from when the table was built.
        std::int32_t* attempt;
        const char* failed;
        const char* loaded;
    };
    const Case cases[] = {
        {AdFormat::Interstitial, ads.InterstitialAdUnitId, &ads.interstitialRetryAttempt,
         "Interstitial failed to load with error code: ", "Interstitial loaded"},
        {AdFormat::Rewarded, ads.RewardedAdUnitId, &ads.rewardedRetryAttempt,
         "Rewarded ad failed to load with error code: ", "Rewarded ad loaded"},
        {AdFormat::RewardedInterstitial, ads.RewardedInterstitialAdUnitId, &ads.rewardedInterstitialRetryAttempt,
         "Rewarded interstitial ad failed to load with error code: ", "Rewarded interstitial ad loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        engine::LogCapture log;
        // The wait doubles with each failure in a row and stops growing at 64 s: the third failure
        // waits 2 * 2 * 2 = 8 s, the sixth 64 s, and the seventh would be 128 s but is held at 64
        // s.
        for (double expected : {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 64.0}) {
            network->LoadFailed(c.format, c.id, AdErrorCode::NoFill);
            // The limit is one second past the expected wait. A retry that comes too late returns
            // -1 and fails the lower bound below.
            const double waited = SecondsUntilLoad(c.format, expected + 1.0);
            // The lower bound gives way by a millisecond for rounding in the summed frame times;
            // the upper one also allows the frame in which the load is noticed.
            EXPECT_GE(waited, expected - 1e-3) << "retry " << *c.attempt;
            EXPECT_LE(waited, expected + kDt + 1e-3) << "retry " << *c.attempt;
        }
        // The counter goes on past the cap: it counts failures, and only the wait derived from it
        // is limited. Asking for the retry does not change it.
        EXPECT_EQ(*c.attempt, 7);
        EXPECT_EQ(log.Count(std::string(c.failed) + "NoFill"), 7);

        // A success starts the schedule over: the next failure waits 2 s, the one after 4 s.
        network->Loaded(c.format, c.id);
        EXPECT_TRUE(log.Contains(c.loaded));
        EXPECT_EQ(*c.attempt, 0);
        network->LoadFailed(c.format, c.id, AdErrorCode::NetworkTimeout);
        EXPECT_TRUE(log.Contains(std::string(c.failed) + "NetworkTimeout"));
        EXPECT_NEAR(SecondsUntilLoad(c.format, 3.0), 2.0, kDt + 1e-3);
        network->LoadFailed(c.format, c.id, AdErrorCode::NetworkTimeout);
        EXPECT_NEAR(SecondsUntilLoad(c.format, 5.0), 4.0, kDt + 1e-3);
        // Answers the load that the last retry asked for, so this format has no failure
        // outstanding while the next one is timed.
        network->Loaded(c.format, c.id);
    }
}

TEST_F(AdServiceTest, AFailureWhileARetryWaitsIsCountedButStartsNoSecondChain)
{
    AdService& ads = StartAdService();
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        const std::string id = format == AdFormat::Interstitial ? ads.InterstitialAdUnitId : ads.RewardedAdUnitId;
        network->LoadFailed(format, id, AdErrorCode::NoNetwork); // a retry now waits 2 s
        // This raises the counter to 2 but leaves the waiting retry at its 2 s. A second chain
        // would have been due at 4 s.
        network->LoadFailed(format, id, AdErrorCode::NoNetwork); // another caller's load fails meanwhile
        const int loads = network->Count("load", format);
        // Long enough for the 2 s retry and too short for one at 4 s; the 10 s run further down
        // would expose that one.
        Seconds(2.5);
        EXPECT_EQ(network->Count("load", format), loads + 1) << "one retry, not one per failure";
        Seconds(10.0);
        EXPECT_EQ(network->Count("load", format), loads + 1) << "nothing fails, nothing is retried";
        network->LoadFailed(format, id, AdErrorCode::NoNetwork);
        // Both earlier failures count although they shared one retry, so the counter is now 3 and
        // the wait 2 * 2 * 2 = 8 s.
        EXPECT_NEAR(SecondsUntilLoad(format, 9.0), 8.0, kDt + 1e-3) << "the third failure in a row waits 8 s";
    }
}

TEST_F(AdServiceTest, TheRewardedAndInterstitialCountersAreIndependent)
{
    AdService& ads = StartAdService();
    // No frame runs between these failures, so they fall inside one waiting retry and still count
    // as four.
    for (int i = 0; i < 4; ++i)
        network->LoadFailed(AdFormat::Rewarded, ads.RewardedAdUnitId, AdErrorCode::NoFill);
    EXPECT_EQ(ads.rewardedRetryAttempt, 4);
    EXPECT_EQ(ads.interstitialRetryAttempt, 0);
    network->LoadFailed(AdFormat::Interstitial, ads.InterstitialAdUnitId, AdErrorCode::NoFill);
    // This is the first interstitial failure, so it waits 2 s. With a counter shared with the
    // rewarded ads it would be the fifth in a row and wait 32 s.
    EXPECT_NEAR(SecondsUntilLoad(AdFormat::Interstitial, 3.0), 2.0, kDt + 1e-3);
    network->Loaded(AdFormat::Interstitial, ads.InterstitialAdUnitId);
    EXPECT_EQ(ads.rewardedRetryAttempt, 4) << "a loaded interstitial leaves the rewarded count alone";
}

TEST_F(AdServiceTest, AFailedLoadWhileFrozenIsRetriedOnlyOnceTimeRunsAgain)
{
    AdService& ads = StartAdService();
    // At scale 0 frames still run but game time stands still, and the retry wait with it.
    engine::Time::SetTimeScale(0.0f);
    engine::Time::SetFixedDeltaTime(0.0f);
    network->LoadFailed(AdFormat::Rewarded, ads.RewardedAdUnitId, AdErrorCode::NoFill);
    const int loads = network->Count("load", AdFormat::Rewarded);
    // Fifteen times the 2 s wait in frames, yet no retry may come, because none of it counts as
    // game time.
    Seconds(30.0);
    EXPECT_EQ(network->Count("load", AdFormat::Rewarded), loads);
    // Both values go back before measuring, since SecondsUntilLoad reads game time and would see
    // no progress while it is frozen.
    engine::Time::SetTimeScale(1.0f);
    engine::Time::SetFixedDeltaTime(0.02f);
    // The whole 2 s are still to be waited: the frozen stretch used up none of them.
    EXPECT_NEAR(SecondsUntilLoad(AdFormat::Rewarded, 3.0), 2.0, kDt + 1e-3);
}

TEST_F(AdServiceTest, DismissingAnInterstitialLoadsNothingDismissingARewardedAdLoadsTheNext)
{
    AdService& ads = StartAdService();
    engine::LogCapture log;
    // Startup has already asked for one load of each format, so the checks compare with these
    // counts and not with zero.
    const int interstitials = network->Count("load", AdFormat::Interstitial);
    const int rewarded = network->Count("load", AdFormat::Rewarded);
    network->Hidden(AdFormat::Interstitial, ads.InterstitialAdUnitId);
    network->Hidden(AdFormat::Rewarded, ads.RewardedAdUnitId);
    // A dismissed interstitial is not replaced by the service; the next one has to be requested
    // through LoadInterstitial. A dismissed rewarded ad is replaced at once.
    EXPECT_EQ(network->Count("load", AdFormat::Interstitial), interstitials);
    EXPECT_EQ(network->Count("load", AdFormat::Rewarded), rewarded + 1);
    EXPECT_TRUE(log.Contains("Interstitial dismissed"));
    EXPECT_TRUE(log.Contains("Rewarded ad dismissed"));
}

TEST_F(AdServiceTest, DisplayFailuresReloadAtOnceAndLeaveTheCountersAlone)
{
    AdService& ads = StartAdService();
    // One load failure each puts both counters at 1, so a display failure that raised or reset
    // them would show. It also leaves a retry waiting for each format.
    network->LoadFailed(AdFormat::Rewarded, ads.RewardedAdUnitId, AdErrorCode::NoFill);
    network->LoadFailed(AdFormat::Interstitial, ads.InterstitialAdUnitId, AdErrorCode::NoFill);
    engine::LogCapture log;
    const int rewarded = network->Count("load", AdFormat::Rewarded);
    const int interstitials = network->Count("load", AdFormat::Interstitial);
    network->DisplayFailed(AdFormat::Rewarded, ads.RewardedAdUnitId, AdErrorCode::DisplayFailed);
    network->DisplayFailed(AdFormat::Interstitial, ads.InterstitialAdUnitId, AdErrorCode::FullscreenAdNotReady);
    // No frame has run since the failures, so the waiting retries cannot have fired and the extra
    // load comes from the display failure alone.
    EXPECT_EQ(network->Count("load", AdFormat::Rewarded), rewarded + 1);
    EXPECT_EQ(network->Count("load", AdFormat::Interstitial), interstitials + 1);
    EXPECT_EQ(ads.rewardedRetryAttempt, 1);
    EXPECT_EQ(ads.interstitialRetryAttempt, 1);
    EXPECT_TRUE(log.Contains("Rewarded ad failed to display with error code: DisplayFailed"));
    EXPECT_TRUE(log.Contains("Interstitial failed to display with error code: FullscreenAdNotReady"));
}

TEST_F(AdServiceTest, TwoBannerTogglesShowThenHide)
{
    AdService& ads = StartAdService();
    ads.ToggleBannerVisibility();
    EXPECT_TRUE(ads.isBannerShowing);
    ads.ToggleBannerVisibility();
    EXPECT_FALSE(ads.isBannerShowing);
    // Guards the size() - 2 index below, which would wrap around on a list with fewer than two
    // calls.
    ASSERT_GE(network->calls.size(), 2u);
    const auto& last = network->calls.back();
    const auto& before = network->calls[network->calls.size() - 2];
    EXPECT_EQ(before.what, "showView");
    EXPECT_EQ(last.what, "hideView");
    EXPECT_EQ(last.adUnitId, ads.BannerAdUnitId);
}

TEST_F(AdServiceTest, ShowingBeforeAnythingLoadedShowsNothingAndCountsNothing)
{
    AdService& ads = StartAdService();
    // The loads from startup have been asked for but not answered, so neither ad is ready and the
    // request goes no further than the service.
    ads.ShowRewardedAd();
    ads.ShowInterstitial();
    EXPECT_EQ(network->Count("show", AdFormat::Rewarded), 0);
    EXPECT_EQ(network->Count("show", AdFormat::Interstitial), 0);
    EXPECT_EQ(ads.rewardedRetryAttempt, 0);
    EXPECT_EQ(ads.interstitialRetryAttempt, 0);

    // Once the load is reported, the same call does reach the network, which shows that readiness
    // was what held it back.
    network->Loaded(AdFormat::Rewarded, ads.RewardedAdUnitId);
    ads.ShowRewardedAd();
    EXPECT_EQ(network->Count("show", AdFormat::Rewarded), 1);
}

TEST_F(AdServiceTest, BannerAndMRecFailuresAreOnlyLogged)
{
    AdService& ads = StartAdService();
    ads.InitializeMRecAds();
    // Taken after the MRec setup, so the calls that setup makes are not mistaken for a reaction to
    // the failures.
    const size_t calls = network->calls.size();
    engine::LogCapture log;
    network->LoadFailed(AdFormat::Banner, ads.BannerAdUnitId, AdErrorCode::NoFill);
    network->LoadFailed(AdFormat::MRec, ads.MRecAdUnitId, AdErrorCode::InvalidAdUnitId);
    // Longer than the 64 s cap on retry waits, so a retry on the schedule of the other formats
    // would have shown up by now.
    Seconds(70.0);
    EXPECT_EQ(network->calls.size(), calls);
    EXPECT_TRUE(log.Contains("Banner ad failed to load with error code: NoFill"));
    EXPECT_TRUE(log.Contains("MRec ad failed to load with error code: InvalidAdUnitId"));
}

TEST_F(AdServiceTest, EveryEventWritesItsLine)
{
    AdService& ads = StartAdService();
    ads.InitializeRewardedInterstitialAds();
    ads.InitializeMRecAds();
    // Opened after all the setup, so the log holds just the lines of the events below.
    engine::LogCapture log;
    const std::string ri = ads.RewardedInterstitialAdUnitId;
    network->Loaded(AdFormat::RewardedInterstitial, ri);
    network->Displayed(AdFormat::RewardedInterstitial, ri);
    network->Clicked(AdFormat::RewardedInterstitial, ri);
    network->Rewarded(AdFormat::RewardedInterstitial, ri);
    network->RevenuePaid(AdFormat::RewardedInterstitial, ri);
    network->Hidden(AdFormat::RewardedInterstitial, ri);
    network->LoadFailed(AdFormat::RewardedInterstitial, ri, AdErrorCode::NoFill);
    network->DisplayFailed(AdFormat::RewardedInterstitial, ri, AdErrorCode::DisplayFailed);
    network->RevenuePaid(AdFormat::Interstitial, ads.InterstitialAdUnitId);
    network->Displayed(AdFormat::Rewarded, ads.RewardedAdUnitId);
    network->Clicked(AdFormat::Rewarded, ads.RewardedAdUnitId);
    network->RevenuePaid(AdFormat::Rewarded, ads.RewardedAdUnitId);
    network->Loaded(AdFormat::Banner, ads.BannerAdUnitId);
    network->Clicked(AdFormat::Banner, ads.BannerAdUnitId);
    network->RevenuePaid(AdFormat::Banner, ads.BannerAdUnitId);
    network->Loaded(AdFormat::MRec, ads.MRecAdUnitId);
    network->Clicked(AdFormat::MRec, ads.MRecAdUnitId);
    network->RevenuePaid(AdFormat::MRec, ads.MRecAdUnitId);
    const std::vector<std::string> expected = {
        "Rewarded interstitial ad loaded",
        "Rewarded interstitial ad displayed",
        "Rewarded interstitial ad clicked",
        "Rewarded interstitial ad received reward",
        "Rewarded interstitial ad revenue paid",
        "Rewarded interstitial ad dismissed",
        "Rewarded interstitial ad failed to load with error code: NoFill",
        "Rewarded interstitial ad failed to display with error code: DisplayFailed",
        "Interstitial revenue paid",
        "Rewarded ad displayed",
        "Rewarded ad clicked",
        "Rewarded ad revenue paid",
        "Banner ad loaded",
        "Banner ad clicked",
        "Banner ad revenue paid",
        "MRec ad loaded",
        "MRec ad clicked",
        "MRec ad revenue paid",
    };
    // Compares the whole log, so a missing, extra or reordered line fails. The expected list has
    // to follow the order of the events above.
    EXPECT_EQ(log.lines(), expected);
    // The one failed load came after the success that resets the counter, and the display failure
    // after it adds nothing.
    EXPECT_EQ(ads.rewardedInterstitialRetryAttempt, 1);
}

// The network on this machine, offline: every load fails after its latency, as it does on a phone
// without a signal.
class OfflineAdServiceTest : public ServiceFixture {
protected:
    OfflineAdServiceTest()
    {
        // The reachability is set and the network replaced before a test creates its AdService, so
        // the service starts on the offline network.
        reachability->value = platform::NetworkReachability::NotReachable;
        services().SetAds(std::make_unique<platform::LocalAdsNetwork>(engine, services().reachability()));
    }
};

TEST_F(OfflineAdServiceTest, RaceAfterRaceOfflineKeepsOneRetryChainPerFormat)
{
    AdService& ads = engine.CreateGameObject("AdService").AddComponent<AdService>();
    Seconds(1.0); // the network starts up and the first loads fail
    engine::LogCapture log;
    // Twelve races: four riders start running, each asking for an interstitial, and the menu before
    // each race asks for a rewarded ad.
    for (int race = 0; race < 12; ++race) {
        // This load fails as well. If a retry is already waiting, the failure must only be
        // counted; otherwise each race would add one more chain.
        ads.LoadRewardedAd();
        Seconds(3.5);
        // Four requests in the same frame can bring four failures close together, the case most
        // likely to start parallel chains. With the waits around it a race lasts 3.5 + 36.5 = 40
        // s.
        for (int rider = 0; rider < 4; ++rider)
            ads.LoadInterstitial();
        Seconds(36.5);
    }
    // Above 6 the wait has reached its cap of 64 s, which the count in the last window relies on.
    EXPECT_GT(ads.interstitialRetryAttempt, 6);
    EXPECT_GT(ads.rewardedRetryAttempt, 6);
    // Long after the last race every chain waits 64 s between loads: one chain makes ten failures in
    // 640 s, each extra chain ten more.
    Seconds(100.0);
    // Drops the lines of the races and the settling time, so the counts below cover the next 640 s
    // alone.
    log.Clear();
    Seconds(640.0);
    // The tolerance of one covers where in its 64 s cycle the window opens and the short latency
    // that each failed load adds. A second chain would bring the count near 20.
    EXPECT_NEAR(log.Count("Interstitial failed to load with error code: NoNetwork"), 10, 1);
    EXPECT_NEAR(log.Count("Rewarded ad failed to load with error code: NoNetwork"), 10, 1);
}

} // namespace
