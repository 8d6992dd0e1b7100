/*
 * Drives five ad formats through platform::AdsNetwork and receives the network's events on the
 * main thread. The full-screen formats have separate load and show calls, and their failed loads
 * go through RetryLater with a counter per format. Banner and MREC are views instead: the network
 * loads them as they are created, so they have a visibility flag and no load call here. A rewarded
 * ad also depends on the preference store, where PurchasingManager writes the request before
 * ShowRewardedAd and the reward handler later reads it.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>

namespace platform {
// Forward declarations are enough because this header uses these types only by reference; a source
// file that reads their fields or calls the network needs platform/AdsNetwork.h.
class AdsNetwork;
struct AdErrorInfo;
struct AdInfo;
struct AdReward;
} // namespace platform

// The game's one wrapper over the advertising network: starts it, sets up the formats, loads and retries,
// shows on request when an ad is ready, toggles the banner and logs every event. Kept across scene loads.
class AdService final : public engine::Behaviour {
public:
    // Can be empty, so callers test it before use, as PurchasingManager::ShowRewardedAd does.
    static engine::Ref<AdService> instance; // the first live one stays registered

    // ServiceSettings has a setting name for this key and the next three identifiers; its rule
    // against logging any of them whole applies to these copies too.
    std::string SdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    // This identifier and the MREC one have no setting name in ServiceSettings, so they start from
    // the literals given here.
    std::string RewardedInterstitialAdUnitId = "ENTER_REWARD_INTER_AD_UNIT_ID_HERE";
    std::string MRecAdUnitId = "ENTER_MREC_AD_UNIT_ID_HERE";

    // Starts false to match the network, which creates banner and MREC views hidden.
    bool isBannerShowing = false;
    bool isMRecShowing = false;
    // RetryLater takes its counter by reference, so each full-screen format backs off on its own.
    // A count of 3 gives 2^3 = 8 s, and from 6 on the wait stays at 2^6 = 64 s.
    std::int32_t interstitialRetryAttempt = 0;
    std::int32_t rewardedRetryAttempt = 0;
    std::int32_t rewardedInterstitialRetryAttempt = 0;

    AdService();

    void Awake() override;
    void Start() override;

    void LoadInterstitial();
    void ShowInterstitial();
    void LoadRewardedAd();
    // The request record must already be in the preference store when this is called, since the
    // reward handler learns from it what to grant.
    void ShowRewardedAd();
    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void ToggleBannerVisibility();
    void ToggleMRecVisibility();

    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    // Needs no load step after it: creating the view makes the network load it.
    void InitializeBannerAds();
    void InitializeRewardedInterstitialAds();
    void InitializeMRecAds();

    // Interstitial events.
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    // A failed load brings no AdInfo, because there is no ad to describe; a failed display brings
    // both the error and the ad.
    void OnInterstitialFailedEvent(const std::string& adUnitId, const platform::AdErrorInfo& errorInfo);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const platform::AdErrorInfo& errorInfo,
                                          const platform::AdInfo& adInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    // The loaded, displayed, clicked, hidden and revenue events share one signature, so the
    // compiler accepts a handler bound to the wrong one of them. Check the pairing by hand when
    // changing it.
    void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

    // Rewarded events.
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const platform::AdErrorInfo& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const platform::AdErrorInfo& errorInfo,
                                          const platform::AdInfo& adInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    // The network's name for this moment is OnAdHiddenEvent; it is separate from the reward event,
    // so closing an ad does not by itself mean a reward was earned.
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    // Grants the reward the player asked for (the request record in the store), then loads the next ad.
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const platform::AdReward& reward,
                                         const platform::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

    // Rewarded-interstitial events.
    void OnRewardedInterstitialAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedInterstitialAdFailedEvent(const std::string& adUnitId, const platform::AdErrorInfo& errorInfo);
    void OnRewardedInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const platform::AdErrorInfo& errorInfo,
                                                      const platform::AdInfo& adInfo);
    void OnRewardedInterstitialAdDisplayedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedInterstitialAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedInterstitialAdDismissedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnRewardedInterstitialAdReceivedRewardEvent(const std::string& adUnitId, const platform::AdReward& reward,
                                                     const platform::AdInfo& adInfo);
    void OnRewardedInterstitialAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

    // Banner and MREC events.
    void OnBannerAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnBannerAdFailedEvent(const std::string& adUnitId, const platform::AdErrorInfo& errorInfo);
    void OnBannerAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnMRecAdLoadedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnMRecAdFailedEvent(const std::string& adUnitId, const platform::AdErrorInfo& errorInfo);
    void OnMRecAdClickedEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);
    void OnMRecAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdInfo& adInfo);

private:
    platform::AdsNetwork& Network();
    // Takes no arguments because OnSdkInitializedEvent carries none.
    void OnSdkInitialized();
    // Counts the failure and loads again after 2, 4, 8, 16, 32, then 64 s of game time, unless a retry
    // of the format is already waiting.
    void RetryLater(std::int32_t& attempt, const std::string& line, const char* loadName, void (AdService::*load)());
    // Args is deduced from the member pointer, so one template serves both the two-argument
    // handlers and the three-argument ones for rewards and display failures. The return type is
    // deduced as well, so the body must come before the first use in the same source file.
    template <class... Args>
    auto Bind(void (AdService::*handler)(Args...));
};
