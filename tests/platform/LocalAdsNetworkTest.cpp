/*
 * Runs the local ads network inside a headless engine and checks what it reports for loads,
 * displays, rewards, closing, banners and keys. The fixture builds the network on first use and
 * turns its callbacks into short strings in `events`, so a test compares plain text in order of
 * delivery. Results arrive only as frames pass, so the usual path is Configure, Start, a request,
 * then Seconds to let the network work. Settings and reachability are put in place before the
 * network is built, and a test that needs a new network resets the pointer.
 */
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "platform/LocalAdsNetwork.h"
#include "platform/Reachability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::AdErrorCode;
using platform::AdFormat;

// Sixteen lowercase hex digits, the form IsWellFormedAdUnitId accepts, so a load with it cannot
// fail for its unit.
constexpr const char* kUnit = "0123456789abcdef";

class LocalAdsNetworkTest : public testing::Test {
protected:
    LocalAdsNetworkTest() { engine::Debug::SetConsoleEnabled(false); }
    ~LocalAdsNetworkTest() override { engine::Debug::SetConsoleEnabled(true); }

    void Configure(const std::string& json)
    {
        // ASSERT_TRUE in a helper leaves only the helper: bad JSON marks the test as failed, but
        // the test body still runs on.
        std::string error;
        ASSERT_TRUE(engine.settings().LoadText(json, error)) << error;
    }
    platform::LocalAdsNetwork& Network()
    {
        // Built and subscribed together, exactly once per instance, so after network.reset() the
        // next call yields a new network whose events are recorded again.
        if (!network) {
            network = std::make_unique<platform::LocalAdsNetwork>(engine, reachability);
            // The generic trailing parameters let one recorder fit events with different argument
            // lists. Only the pointer `what` is kept, which is fine for the string literals passed
            // below.
            auto record = [this](const char* what) {
                return [this, what](const std::string&, const auto&...) { events.push_back(what); };
            };
            // Both fullscreen formats record under the same names, so `events` does not tell which
            // of them fired.
            for (platform::FullscreenAdEvents* e : {&network->interstitial, &network->rewarded}) {
                e->OnAdLoadedEvent += record("loaded");
                e->OnAdDisplayedEvent += record("displayed");
                e->OnAdHiddenEvent += record("hidden");
                e->OnAdClickedEvent += record("clicked");
                e->OnAdRevenuePaidEvent += record("revenue");
                e->OnAdReceivedRewardEvent += record("reward");
                // Failures get handlers of their own because the recorded text includes the error
                // code, as in "load failed NoFill".
                e->OnAdLoadFailedEvent += [this](const std::string&, const platform::AdErrorInfo& error) {
                    events.push_back(std::string("load failed ") + platform::AdErrorCodeName(error.code));
                };
                e->OnAdDisplayFailedEvent += [this](const std::string&, const platform::AdErrorInfo& error,
                                                    const platform::AdInfo&) {
                    events.push_back(std::string("display failed ") + platform::AdErrorCodeName(error.code));
                };
            }
            network->banner.OnAdLoadedEvent += record("banner loaded");
            network->banner.OnAdRevenuePaidEvent += record("banner revenue");
        }
        return *network;
    }
    void Start()
    {
        // 86 letters satisfy IsWellFormedSdkKey; the second of frames that follows gives start-up
        // time to finish before a test makes requests.
        Network().SetSdkKey(std::string(86, 'k'));
        Network().InitializeSdk();
        Seconds(1.0);
    }
    // Frames at 1/60 s of real time, the network pumped at the start of each, as the platform does.
    void Seconds(double s)
    {
        // Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just
        // under a whole number does not lose one: 0.1 s gives 6.5, cut to 6 frames, and 3.5 s
        // gives 210.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) {
            engine.Frame(1.0 / 60.0);
            Network().Pump();
        }
    }
    // Presses and releases the pointer over the object, through the UI like a finger.
    void Tap(engine::GameObject& object)
    {
        engine::Vector2 at;
        ASSERT_TRUE(engine::UiSystem::Of(engine).ScreenCenter(object, at));
        // Press and release are queued for separate frames, so the UI handles the pointer going
        // down before it comes up. The Pump at the end gives the network a turn after the release.
        engine.input().QueueEvent({engine::PointerEvent::Type::Down, at});
        engine.Frame(1.0 / 60.0);
        engine.input().QueueEvent({engine::PointerEvent::Type::Up, at});
        engine.Frame(1.0 / 60.0);
        Network().Pump();
    }

    engine::Engine engine;
    platform::ScriptedReachability reachability;
    // Declared after the engine and the reachability it is constructed with, so it is destroyed
    // before both of them.
    std::unique_ptr<platform::LocalAdsNetwork> network;
    // Grows over the whole test, so tests clear it before comparing a later stage against an exact
    // list.
    std::vector<std::string> events;
};

TEST_F(LocalAdsNetworkTest, ByDefaultARequestFillsAfterAShortLatencyDeliveredFromTheFrame)
{
    Start();
    EXPECT_TRUE(Network().IsInitialized());
    Network().LoadAd(AdFormat::Rewarded, kUnit);
    EXPECT_TRUE(events.empty()) << "nothing arrives inside the call";
    EXPECT_FALSE(Network().IsAdReady(AdFormat::Rewarded, kUnit));
    // One second is comfortably more than the default latency, so the test does not depend on its
    // exact length.
    Seconds(1.0);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(Network().IsAdReady(AdFormat::Rewarded, kUnit));
}

TEST_F(LocalAdsNetworkTest, LoadFailuresComeFromTheSettingsTheNetworkAndTheRequest)
{
    struct Case {
        const char* name;
        const char* settings;
        bool online;
        bool initialise;
        const char* unit;
        const char* expected;
    };
    // Each row spoils one thing and leaves the rest good, so the expected code has a single cause.
    // The "per format" row shows that a fill rate under "interstitial" works without a general
    // one.
    const Case cases[] = {
        {"no fill", R"({"ads": {"fillRate": 0}})", true, true, kUnit, "load failed NoFill"},
        {"named code", R"({"ads": {"fillRate": 0, "loadErrorCode": "NetworkTimeout"}})", true, true, kUnit,
         "load failed NetworkTimeout"},
        {"per format", R"({"ads": {"interstitial": {"fillRate": 0}}})", true, true, kUnit, "load failed NoFill"},
        {"offline", "{}", false, true, kUnit, "load failed NoNetwork"},
        {"placeholder unit", "{}", true, true, "ENTER_MREC_AD_UNIT_ID_HERE", "load failed InvalidAdUnitId"},
        {"before start-up", "{}", true, false, kUnit, "load failed NotInitialized"},
    };
    for (const Case& c : cases) {
        // Dropping the network first means the next one is built with this row's settings and
        // reachability already in place, and with no start-up carried over from the row before.
        network.reset();
        events.clear();
        Configure(c.settings);
        reachability.value = c.online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                      : platform::NetworkReachability::NotReachable;
        if (c.initialise)
            Start();
        // In the "before start-up" row this call is what builds the network, which has been given
        // no key and no InitializeSdk.
        Network().LoadAd(AdFormat::Interstitial, c.unit);
        Seconds(1.0);
        EXPECT_EQ(events, std::vector<std::string>{c.expected}) << c.name;
        EXPECT_FALSE(Network().IsAdReady(AdFormat::Interstitial, c.unit)) << c.name;
    }
}

TEST_F(LocalAdsNetworkTest, ARewardedAdGrantsItsRewardOnlyWhenWatchedToTheEndThenClosesOnTheButton)
{
    Configure(R"({"ads": {"rewarded": {"adLength": 4}}})");
    Start();
    Network().LoadAd(AdFormat::Rewarded, kUnit);
    Seconds(1.0);
    events.clear();
    // The game may be frozen behind the ad: the ad counts real time.
    engine::Time::SetTimeScale(0.0f);
    Network().ShowAd(AdFormat::Rewarded, kUnit);
    EXPECT_TRUE(Network().showingAd());
    EXPECT_FALSE(Network().IsAdReady(AdFormat::Rewarded, kUnit)) << "an ad is shown once";
    Seconds(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"displayed", "revenue"}));
    // 0.1 + 3.5 puts the ad at 3.6 s of its 4, so there is still no button and no reward; the 0.6
    // s further down takes it to 4.2 s, past the end, where both must appear.
    Seconds(3.5);
    EXPECT_EQ(Network().closeButton(), nullptr) << "no way out before the end";
    EXPECT_EQ(std::count(events.begin(), events.end(), "reward"), 0);
    Seconds(0.6);
    ASSERT_NE(Network().closeButton(), nullptr);
    EXPECT_EQ(std::count(events.begin(), events.end(), "reward"), 1);
    Tap(*Network().closeButton());
    Seconds(0.1);
    EXPECT_FALSE(Network().showingAd());
    EXPECT_EQ(events.back(), "hidden");
    // Counted again after closing, because the reward came at the end of the ad and the button
    // must not grant a second one.
    EXPECT_EQ(std::count(events.begin(), events.end(), "reward"), 1);
}

TEST_F(LocalAdsNetworkTest, CloseAfterShowsTheCloseButtonSoonerAndClosingBeforeTheEndGrantsNothing)
{
    struct Case {
        const char* settings;
        AdFormat format;
        double closable; // seconds into the ad when the close button shows
    };
    // A closeAfter under the format beats the general one (2 over 1), and one set for
    // interstitials leaves rewarded ads alone. The 5.0 rows have the button come with the default
    // end of a rewarded ad; a closeAfter of 9 cannot push it later. Row four also relies on
    // Configure discarding what row two set.
    const Case cases[] = {
        {R"({"ads": {"closeAfter": 1}})", AdFormat::Rewarded, 1.0},
        {R"({"ads": {"closeAfter": 1, "rewarded": {"closeAfter": 2}}})", AdFormat::Rewarded, 2.0},
        {R"({"ads": {"interstitial": {"closeAfter": 0.5}}})", AdFormat::Interstitial, 0.5},
        {R"({"ads": {"interstitial": {"closeAfter": 0.5}}})", AdFormat::Rewarded, 5.0},
        {R"({"ads": {"closeAfter": 9}})", AdFormat::Rewarded, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        network.reset();
        events.clear();
        Configure(c.settings);
        Start();
        Network().LoadAd(c.format, kUnit);
        Seconds(1.0);
        Network().ShowAd(c.format, kUnit);
        // Brackets the moment by a tenth of a second on each side: for 0.5 there is no button at
        // 0.4 s and there is one at 0.6 s.
        Seconds(c.closable - 0.1);
        EXPECT_EQ(Network().closeButton(), nullptr);
        Seconds(0.2);
        ASSERT_NE(Network().closeButton(), nullptr);
        // Separates the rows that close at 5.0 from the earlier ones without comparing doubles for
        // equality.
        const bool early = c.closable < 4.9;
        if (early) {
            ASSERT_NE(Network().overlay()->transform().Find("Countdown"), nullptr);
            EXPECT_TRUE(Network().overlay()->transform().Find("Countdown")->gameObject().activeSelf())
                << "the countdown still runs beside the early close button";
        }
        Tap(*Network().closeButton());
        // Six seconds outlast the five-second ad, so a reward still running on a timer after an
        // early close would show up in the counts below.
        Seconds(6.0);
        EXPECT_FALSE(Network().showingAd());
        EXPECT_EQ(events.back(), "hidden");
        const bool rewarded = c.format == AdFormat::Rewarded && !early;
        EXPECT_EQ(std::count(events.begin(), events.end(), "reward"), rewarded ? 1 : 0);
    }
}

TEST_F(LocalAdsNetworkTest, ASettingNamingNoErrorCodeIsWarnedAboutOnce)
{
    Configure(R"({"ads": {"fillRate": 0, "loadErrorCode": "NoSuchCode", "rewarded": {"loadErrorCode": "Bad\u001b[2J"}}})");
    Start();
    engine::LogCapture log;
    for (int i = 0; i < 5; ++i) {
        Network().LoadAd(AdFormat::Interstitial, kUnit);
        Network().LoadAd(AdFormat::Rewarded, kUnit);
        Seconds(1.0);
    }
    // Five rounds of two requests make ten failures, while the warnings stay at two.
    EXPECT_EQ(std::count(events.begin(), events.end(), "load failed NoFill"), 10) << "the fallback code stands";
    EXPECT_EQ(log.Count("is not an error code of the network"), 2) << "once for each key";
    EXPECT_EQ(log.Count("ads.loadErrorCode 'NoSuchCode'"), 1);
    EXPECT_EQ(log.Count("ads.rewarded.loadErrorCode 'Bad\\x1b[2J'"), 1);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << "the setting's bytes are escaped";
}

TEST_F(LocalAdsNetworkTest, AnInterstitialGrantsNothingAndTheOverlayTakesEveryPress)
{
    Start();
    Network().LoadAd(AdFormat::Interstitial, kUnit);
    Seconds(1.0);
    Network().ShowAd(AdFormat::Interstitial, kUnit);
    Seconds(0.1);
    engine::Vector2 middle(270, 480);
    EXPECT_TRUE(engine::UiSystem::Of(engine).IsPointerOverUi(middle)) << "the game under the ad cannot be touched";
    // With the 0.1 s above this makes 4.1 s, enough for a default interstitial, though a default
    // rewarded ad has no button even at 4.9 s.
    Seconds(4.0);
    ASSERT_NE(Network().closeButton(), nullptr);
    Tap(*Network().closeButton());
    Seconds(0.1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "reward"), 0);
    EXPECT_EQ(events.back(), "hidden");
    EXPECT_FALSE(engine::UiSystem::Of(engine).IsPointerOverUi(middle));
}

TEST_F(LocalAdsNetworkTest, ShowingWithoutAReadyAdOrWithDisplayFailuresSetReportsADisplayFailure)
{
    Configure(R"({"ads": {"displayFailureRate": 1, "displayErrorCode": "AdLoadFailed"}})");
    Start();
    // Nothing has been loaded yet, so the missing ad is reported rather than the configured
    // display failure: readiness is decided first.
    Network().ShowAd(AdFormat::Rewarded, kUnit);
    Seconds(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"display failed FullscreenAdNotReady"});
    Network().LoadAd(AdFormat::Rewarded, kUnit);
    Seconds(1.0);
    // Drops the first failure and the load, so the exact comparison below sees only the second
    // attempt.
    events.clear();
    Network().ShowAd(AdFormat::Rewarded, kUnit);
    Seconds(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"display failed AdLoadFailed"});
    EXPECT_FALSE(Network().showingAd());
    EXPECT_FALSE(Network().IsAdReady(AdFormat::Rewarded, kUnit)) << "a failed display uses the ad up";
}

TEST_F(LocalAdsNetworkTest, TheBannerIsAHiddenStripUntilShown)
{
    Start();
    Network().CreateView(AdFormat::Banner, kUnit, platform::AdViewPosition::BottomCenter);
    Seconds(1.0);
    // Creating the view is enough to load it, with no LoadAd call. The exact list also shows that
    // a hidden banner earns no revenue; that event comes after ShowView.
    EXPECT_EQ(events, std::vector<std::string>{"banner loaded"});
    engine::Vector2 bottom(270, 950);
    EXPECT_FALSE(engine::UiSystem::Of(engine).IsPointerOverUi(bottom));
    Network().ShowView(AdFormat::Banner, kUnit);
    Seconds(0.1);
    EXPECT_TRUE(engine::UiSystem::Of(engine).IsPointerOverUi(bottom));
    EXPECT_FALSE(engine::UiSystem::Of(engine).IsPointerOverUi({270, 480})) << "a strip, not the screen";
    EXPECT_EQ(events.back(), "banner revenue");
    Network().HideView(AdFormat::Banner, kUnit);
    // No frames run after HideView, so the strip must stop taking presses within the call itself.
    EXPECT_FALSE(engine::UiSystem::Of(engine).IsPointerOverUi(bottom));
}

TEST_F(LocalAdsNetworkTest, TheKeyNeverReachesTheLogWhole)
{
    // 4 + 78 + 4 characters make 86, a well-formed key with a recognisable head and tail.
    const std::string key = "Zq9-" + std::string(78, 'x') + "WXYZ";
    engine::LogCapture log;
    Network().SetSdkKey(key);
    Network().InitializeSdk();
    Seconds(1.0);
    // Too short to be well formed, which covers the path where a key is refused: it must not be
    // quoted in the log either.
    Network().SetSdkKey("short-key");
    // Without this the loop would pass on an empty log and prove nothing.
    ASSERT_FALSE(log.lines().empty());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find("short-key"), std::string::npos) << line;
    }
    EXPECT_TRUE(log.Contains("WXYZ")) << "the last four are kept to tell keys apart";
}

TEST(AdIdentifiers, FormsOfKeysAndUnits)
{
    // Each refusal differs from the accepted unit in one respect where possible: capital letters,
    // then fifteen digits instead of sixteen.
    EXPECT_TRUE(platform::LocalAdsNetwork::IsWellFormedAdUnitId("0123456789abcdef"));
    EXPECT_FALSE(platform::LocalAdsNetwork::IsWellFormedAdUnitId("0123456789ABCDEF"));
    EXPECT_FALSE(platform::LocalAdsNetwork::IsWellFormedAdUnitId("0123456789abcde"));
    EXPECT_FALSE(platform::LocalAdsNetwork::IsWellFormedAdUnitId("ENTER_MREC_AD_UNIT_ID_HERE"));
    // 80 + 6 makes the required 86 characters and mixes in a dash, a capital and digits. The next
    // key is one short, and the last has the right length but ends in an underscore, so its
    // character alone is at fault.
    EXPECT_TRUE(platform::LocalAdsNetwork::IsWellFormedSdkKey(std::string(80, 'a') + "-Z0909"));
    EXPECT_FALSE(platform::LocalAdsNetwork::IsWellFormedSdkKey(std::string(85, 'a')));
    EXPECT_FALSE(platform::LocalAdsNetwork::IsWellFormedSdkKey(std::string(85, 'a') + "_"));
}

} // namespace
