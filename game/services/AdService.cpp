/*
 * Connects the game to the ad network: it loads and shows ads, retries failed loads and pays out
 * rewards. Awake moves the object to the persistent scene, Start initialises the SDK, and only
 * when the network reports back are the interstitial, rewarded and banner formats set up. Each
 * setup subscribes its handlers through Bind before it asks for an ad or a view. Failed loads of
 * fullscreen ads go through RetryLater, which uses one attempt counter per format, and a
 * successful load sets that counter back to zero. What a rewarded ad pays is not decided by the
 * network but read from PlayerPrefs when the reward event arrives.
 */
#include "game/services/AdService.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/services/PurchasingManager.h"
#include "game/services/ServiceSettings.h"
#include "platform/AdsNetwork.h"
#include "platform/Services.h"

#include <algorithm>

using platform::AdErrorCodeName;
using platform::AdErrorInfo;
using platform::AdFormat;
using platform::AdInfo;
using platform::AdReward;

// Awake fills this only while it is empty, so a service that wakes later does not replace the
// first.
engine::Ref<AdService> AdService::instance;

namespace {

// The race scene's screens, which carry out skips and multipliers; a reward that arrives in a scene
// without them (the store's request outlives its scene) is logged, not granted.
UI_Manager* RaceScreens(const char* what)
{
    // The result is null after the warning, so callers test it before use. The text in what ends
    // the log sentence, as in "to grant a checkpoint skip".
    UI_Manager* ui = UI_Manager::instance.get();
    if (!ui)
        engine::Debug::LogWarning(std::string("Rewarded ad: no race screens in this scene to grant ") + what);
    return ui;
}

} // namespace

// Turns a handler method into a callable with the same parameters, ready to be added to a network
// event. The return type is deduced, so this definition has to stand above its first use.
template <class... Args>
auto AdService::Bind(void (AdService::*handler)(Args...))
{
    // The network outlives the service: a handler of a destroyed service does nothing.
    engine::Ref<AdService> self = this;
    // Captures the Ref by value instead of this, and looks the service up anew at each event.
    return [self, handler](Args... args) {
        if (AdService* s = self.get())
            (s->*handler)(args...);
    };
}

AdService::AdService()
    : SdkKey(ServiceSettings::Get(ServiceSettings::SdkKey)),
      InterstitialAdUnitId(ServiceSettings::Get(ServiceSettings::InterstitialAdUnitId)),
      RewardedAdUnitId(ServiceSettings::Get(ServiceSettings::RewardedAdUnitId)),
      BannerAdUnitId(ServiceSettings::Get(ServiceSettings::BannerAdUnitId))
{
}

// Looked up through the object's engine on each call rather than stored, so it needs the service
// to be attached to a game object.
platform::AdsNetwork& AdService::Network() { return platform::Services::Of(gameObject().engine()).ads(); }

void AdService::Awake()
{
    if (!instance)
        instance = this;
    // Reads the three unit ids again, so values put into these fields between construction and
    // Awake are overwritten. SdkKey is not read again: whatever it holds by Start is what the SDK
    // gets.
    InterstitialAdUnitId = ServiceSettings::Get(ServiceSettings::InterstitialAdUnitId);
    RewardedAdUnitId = ServiceSettings::Get(ServiceSettings::RewardedAdUnitId);
    BannerAdUnitId = ServiceSettings::Get(ServiceSettings::BannerAdUnitId);
    // Ad events and waiting retries can come after a scene change, so the service must not go away
    // with the scene it was made in.
    gameObject().engine().MoveToPersistentScene(gameObject());
}

// Order matters: the handler is added before InitializeSdk so that even an immediate completion is
// heard, and the key is set before the SDK starts.
void AdService::Start()
{
    platform::AdsNetwork& network = Network();
    network.OnSdkInitializedEvent += Bind(&AdService::OnSdkInitialized);
    network.SetSdkKey(SdkKey);
    network.InitializeSdk();
}

// Loads and views wait for this event, because the SDK has to be ready before it can serve them.
void AdService::OnSdkInitialized()
{
    engine::Debug::Log("Ad network SDK initialised");
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
}

// Meant to run once per service: each call adds the handlers again, and a second run would make
// every event act twice, with failures counted double.
void AdService::InitializeInterstitialAds()
{
    platform::FullscreenAdEvents& events = Network().interstitial;
    events.OnAdLoadedEvent += Bind(&AdService::OnInterstitialLoadedEvent);
    events.OnAdLoadFailedEvent += Bind(&AdService::OnInterstitialFailedEvent);
    events.OnAdDisplayFailedEvent += Bind(&AdService::InterstitialFailedToDisplayEvent);
    events.OnAdHiddenEvent += Bind(&AdService::OnInterstitialDismissedEvent);
    events.OnAdRevenuePaidEvent += Bind(&AdService::OnInterstitialRevenuePaidEvent);
    // Comes after the subscriptions, so that the outcome of this first load is not missed.
    LoadInterstitial();
}

// Has the same shape as the interstitial setup, with the reward event as the one that matters to
// the player: OnRewardedAdReceivedRewardEvent is where anything is granted.
void AdService::InitializeRewardedAds()
{
    platform::FullscreenAdEvents& events = Network().rewarded;
    events.OnAdLoadedEvent += Bind(&AdService::OnRewardedAdLoadedEvent);
    events.OnAdLoadFailedEvent += Bind(&AdService::OnRewardedAdFailedEvent);
    events.OnAdDisplayFailedEvent += Bind(&AdService::OnRewardedAdFailedToDisplayEvent);
    events.OnAdDisplayedEvent += Bind(&AdService::OnRewardedAdDisplayedEvent);
    events.OnAdClickedEvent += Bind(&AdService::OnRewardedAdClickedEvent);
    events.OnAdHiddenEvent += Bind(&AdService::OnRewardedAdDismissedEvent);
    events.OnAdReceivedRewardEvent += Bind(&AdService::OnRewardedAdReceivedRewardEvent);
    events.OnAdRevenuePaidEvent += Bind(&AdService::OnRewardedAdRevenuePaidEvent);
    LoadRewardedAd();
}

// Subscribes to its own event set and counts failures in its own counter, so its retries do not
// mix with those of the interstitial or rewarded formats.
void AdService::InitializeRewardedInterstitialAds()
{
    platform::FullscreenAdEvents& events = Network().rewardedInterstitial;
    events.OnAdLoadedEvent += Bind(&AdService::OnRewardedInterstitialAdLoadedEvent);
    events.OnAdLoadFailedEvent += Bind(&AdService::OnRewardedInterstitialAdFailedEvent);
    events.OnAdDisplayFailedEvent += Bind(&AdService::OnRewardedInterstitialAdFailedToDisplayEvent);
    events.OnAdDisplayedEvent += Bind(&AdService::OnRewardedInterstitialAdDisplayedEvent);
    events.OnAdClickedEvent += Bind(&AdService::OnRewardedInterstitialAdClickedEvent);
    events.OnAdHiddenEvent += Bind(&AdService::OnRewardedInterstitialAdDismissedEvent);
    events.OnAdReceivedRewardEvent += Bind(&AdService::OnRewardedInterstitialAdReceivedRewardEvent);
    events.OnAdRevenuePaidEvent += Bind(&AdService::OnRewardedInterstitialAdRevenuePaidEvent);
    LoadRewardedInterstitialAd();
}

// Banners are views, not fullscreen ads: the service creates one here and afterwards only shows or
// hides it, without calling LoadAd for it.
void AdService::InitializeBannerAds()
{
    platform::AdsNetwork& network = Network();
    platform::AdViewEvents& events = network.banner;
    events.OnAdLoadedEvent += Bind(&AdService::OnBannerAdLoadedEvent);
    events.OnAdLoadFailedEvent += Bind(&AdService::OnBannerAdFailedEvent);
    events.OnAdClickedEvent += Bind(&AdService::OnBannerAdClickedEvent);
    events.OnAdRevenuePaidEvent += Bind(&AdService::OnBannerAdRevenuePaidEvent);
    network.CreateView(AdFormat::Banner, BannerAdUnitId, platform::AdViewPosition::BottomCenter);
    // Addresses the view by format and unit id, so it follows the CreateView call for the same
    // pair.
    network.SetViewBackgroundColor(AdFormat::Banner, BannerAdUnitId, engine::Color::black());
}

void AdService::InitializeMRecAds()
{
    platform::AdsNetwork& network = Network();
    platform::AdViewEvents& events = network.mrec;
    events.OnAdLoadedEvent += Bind(&AdService::OnMRecAdLoadedEvent);
    events.OnAdLoadFailedEvent += Bind(&AdService::OnMRecAdFailedEvent);
    events.OnAdClickedEvent += Bind(&AdService::OnMRecAdClickedEvent);
    events.OnAdRevenuePaidEvent += Bind(&AdService::OnMRecAdRevenuePaidEvent);
    network.CreateView(AdFormat::MRec, MRecAdUnitId, platform::AdViewPosition::BottomCenter);
}

void AdService::LoadInterstitial() { Network().LoadAd(AdFormat::Interstitial, InterstitialAdUnitId); }

// Does nothing when no ad is ready: the request is not queued and the caller is not told, so game
// flow must not wait for an ad to appear.
void AdService::ShowInterstitial()
{
    if (Network().IsAdReady(AdFormat::Interstitial, InterstitialAdUnitId))
        Network().ShowAd(AdFormat::Interstitial, InterstitialAdUnitId);
}

void AdService::LoadRewardedAd() { Network().LoadAd(AdFormat::Rewarded, RewardedAdUnitId); }

// Does not record what the ad is for. The reward handler takes that from AdStarted and AdType in
// PlayerPrefs, so those have to be written before the reward arrives. As with interstitials, a
// call without a ready ad is silently dropped.
void AdService::ShowRewardedAd()
{
    if (Network().IsAdReady(AdFormat::Rewarded, RewardedAdUnitId))
        Network().ShowAd(AdFormat::Rewarded, RewardedAdUnitId);
}

void AdService::LoadRewardedInterstitialAd()
{
    Network().LoadAd(AdFormat::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

void AdService::ShowRewardedInterstitialAd()
{
    if (Network().IsAdReady(AdFormat::RewardedInterstitial, RewardedInterstitialAdUnitId))
        Network().ShowAd(AdFormat::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

// The flag remembers the last request made here, not what the network really displays; it flips
// even if the view has no ad to show.
void AdService::ToggleBannerVisibility()
{
    if (isBannerShowing)
        Network().HideView(AdFormat::Banner, BannerAdUnitId);
    else
        Network().ShowView(AdFormat::Banner, BannerAdUnitId);
    isBannerShowing = !isBannerShowing;
}

void AdService::ToggleMRecVisibility()
{
    if (isMRecShowing)
        Network().HideView(AdFormat::MRec, MRecAdUnitId);
    else
        Network().ShowView(AdFormat::MRec, MRecAdUnitId);
    isMRecShowing = !isMRecShowing;
}

// Counts a failed load and schedules the next try, with a delay that doubles up to a limit. The
// counter is the caller's own field, passed by reference. The name identifies the waiting call to
// IsInvoking, so each format must use a different one. If a second failure arrives while the first
// retry waits, the counter goes to 2 without a new call, and the failure of that retry makes it 3,
// for a delay of 8.
void AdService::RetryLater(std::int32_t& attempt, const std::string& line, const char* loadName, void (AdService::*load)())
{
    attempt += 1;
    // The counter was raised first, so the delays run 2, 4, 8, 16, 32, 64 and then stay at 64. The
    // cap also keeps the shift within the width of an int however long the failures go on.
    const float delay = static_cast<float>(1 << std::min(6, attempt));
    engine::Debug::Log(line);
    // One chain per format: a load asked for while a retry waits (every rider's start asks for an
    // interstitial) still counts when it fails, but a second chain beside the first would never end.
    if (IsInvoking(loadName))
        return;
    Invoke(loadName, delay, [this, load] { (this->*load)(); });
}

// Interstitial.

void AdService::OnInterstitialLoadedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Interstitial loaded");
    // The next failure starts again from the shortest delay, 2, instead of carrying on from the
    // old count.
    interstitialRetryAttempt = 0;
}

void AdService::OnInterstitialFailedEvent(const std::string&, const AdErrorInfo& errorInfo)
{
    RetryLater(interstitialRetryAttempt,
               std::string("Interstitial failed to load with error code: ") + AdErrorCodeName(errorInfo.code),
               "LoadInterstitial", &AdService::LoadInterstitial);
}

// The loaded ad could not be used, so another is requested at once. This is not a load failure:
// the retry counter stays unchanged and no delay applies.
void AdService::InterstitialFailedToDisplayEvent(const std::string&, const AdErrorInfo& errorInfo, const AdInfo&)
{
    engine::Debug::Log(std::string("Interstitial failed to display with error code: ") + AdErrorCodeName(errorInfo.code));
    LoadInterstitial();
}

// Unlike the rewarded handler, this one requests no new ad. The next interstitial depends on a
// LoadInterstitial call from outside, such as the one at a rider's start.
void AdService::OnInterstitialDismissedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Interstitial dismissed");
}

// The ad info is left unread: in every format here, a revenue event leaves a log line and nothing
// else.
void AdService::OnInterstitialRevenuePaidEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Interstitial revenue paid");
}

// Rewarded.

void AdService::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
}

void AdService::OnRewardedAdFailedEvent(const std::string&, const AdErrorInfo& errorInfo)
{
    RetryLater(rewardedRetryAttempt,
               std::string("Rewarded ad failed to load with error code: ") + AdErrorCodeName(errorInfo.code),
               "LoadRewardedAd", &AdService::LoadRewardedAd);
}

// Leaves AdStarted and AdType as they are, so a purpose recorded for this ad still stands when the
// replacement is shown.
void AdService::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdErrorInfo& errorInfo, const AdInfo&)
{
    engine::Debug::Log(std::string("Rewarded ad failed to display with error code: ") + AdErrorCodeName(errorInfo.code));
    LoadRewardedAd();
}

void AdService::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded ad displayed");
}

void AdService::OnRewardedAdClickedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded ad clicked");
}

// Runs for an ad closed early as well as for one watched to the end, so it grants nothing and just
// requests the next ad.
void AdService::OnRewardedAdDismissedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded ad dismissed");
    LoadRewardedAd();
}

// Ignores the network's own reward value and pays by the stored purpose: AdStarted says whether a
// reward is due, AdType which one. A type that matches none of the branches uses up the flag and
// pays nothing.
void AdService::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&)
{
    engine::Debug::Log("Rewarded ad received reward");
    if (PlayerPrefs::GetInt(PrefKeys::AdStarted, PrefKeys::AdStartedWhenMissing) == 1) {
        // Cleared before anything is paid, so a repeated reward event for the same request finds
        // no reward due.
        PlayerPrefs::SetInt(PrefKeys::AdStarted, 0);
        const std::string adType = PlayerPrefs::GetString(PrefKeys::AdType);
        if (adType == PrefKeys::AdTypeTenCoins) {
            PurchasingManager::RecieveCoins(10);
        } else if (adType == PrefKeys::AdTypeSkipLevel) {
            // The skip can only be carried out by the race screens. Without them it is lost, as
            // the flag is already cleared.
            if (UI_Manager* ui = RaceScreens("a checkpoint skip"))
                ui->SkipCheckPoint(true);
        } else if (adType == PrefKeys::AdTypeCoinMultiplier) {
            // The stored number is the full amount to pay, with no multiplying done here. It is
            // paid before the screens are looked up, so the coins arrive in any scene; only the
            // CoinMultiplierClaimed call needs the race screens.
            PurchasingManager::RecieveCoins(PlayerPrefs::GetInt(PrefKeys::CoinMultiplied, PrefKeys::CoinMultipliedWhenMissing));
            const bool finalLevel =
                PlayerPrefs::GetInt(PrefKeys::FinalLevelClaim, PrefKeys::FinalLevelClaimWhenMissing) == 1;
            if (UI_Manager* ui = RaceScreens("a coin multiplier"))
                ui->CoinMultiplierClaimed(finalLevel);
        }
    }
    // Stands outside the check, so a new ad is requested even when no reward was due.
    LoadRewardedAd();
}

void AdService::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded ad revenue paid");
}

// Rewarded interstitial.

void AdService::OnRewardedInterstitialAdLoadedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded interstitial ad loaded");
    rewardedInterstitialRetryAttempt = 0;
}

// Passes its own load name, so a waiting rewarded or interstitial retry does not block this one.
void AdService::OnRewardedInterstitialAdFailedEvent(const std::string&, const AdErrorInfo& errorInfo)
{
    RetryLater(rewardedInterstitialRetryAttempt,
               std::string("Rewarded interstitial ad failed to load with error code: ") + AdErrorCodeName(errorInfo.code),
               "LoadRewardedInterstitialAd", &AdService::LoadRewardedInterstitialAd);
}

void AdService::OnRewardedInterstitialAdFailedToDisplayEvent(const std::string&, const AdErrorInfo& errorInfo,
                                                             const AdInfo&)
{
    engine::Debug::Log(std::string("Rewarded interstitial ad failed to display with error code: ") +
                       AdErrorCodeName(errorInfo.code));
    LoadRewardedInterstitialAd();
}

void AdService::OnRewardedInterstitialAdDisplayedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded interstitial ad displayed");
}

void AdService::OnRewardedInterstitialAdClickedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded interstitial ad clicked");
}

void AdService::OnRewardedInterstitialAdDismissedEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded interstitial ad dismissed");
    LoadRewardedInterstitialAd();
}

// Pays nothing and leaves AdStarted untouched, so a reward that is due stays due for the rewarded
// format's handler.
void AdService::OnRewardedInterstitialAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&)
{
    engine::Debug::Log("Rewarded interstitial ad received reward");
}

void AdService::OnRewardedInterstitialAdRevenuePaidEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Rewarded interstitial ad revenue paid");
}

// Banner and MREC: failures are only logged.

void AdService::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) { engine::Debug::Log("Banner ad loaded"); }

// Leaves isBannerShowing alone, so a failed load does not change what the next toggle does.
void AdService::OnBannerAdFailedEvent(const std::string&, const AdErrorInfo& errorInfo)
{
    engine::Debug::Log(std::string("Banner ad failed to load with error code: ") + AdErrorCodeName(errorInfo.code));
}

void AdService::OnBannerAdClickedEvent(const std::string&, const AdInfo&) { engine::Debug::Log("Banner ad clicked"); }

void AdService::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo&)
{
    engine::Debug::Log("Banner ad revenue paid");
}

void AdService::OnMRecAdLoadedEvent(const std::string&, const AdInfo&) { engine::Debug::Log("MRec ad loaded"); }

// As with the banner, the visibility flag is not touched; it follows the toggle calls, not the
// load results.
void AdService::OnMRecAdFailedEvent(const std::string&, const AdErrorInfo& errorInfo)
{
    engine::Debug::Log(std::string("MRec ad failed to load with error code: ") + AdErrorCodeName(errorInfo.code));
}

void AdService::OnMRecAdClickedEvent(const std::string&, const AdInfo&) { engine::Debug::Log("MRec ad clicked"); }

void AdService::OnMRecAdRevenuePaidEvent(const std::string&, const AdInfo&) { engine::Debug::Log("MRec ad revenue paid"); }
