#pragma once
#include "engine/core/Event.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <string>

namespace platform {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, Banner, MRec };

// The network's error codes; their enumerator names are what the game logs.
enum class AdErrorCode : std::int32_t {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdReloadIntervalNotElapsed = -5601,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    InvalidAdUnitId = -5603,
    NotInitialized = -5605,
    DisplayFailed = -5602,
};

// "NoFill" for AdErrorCode::NoFill; "Unspecified" for a value without a name.
const char* AdErrorCodeName(AdErrorCode code);
// The code of a name; false when the name is none of them.
bool AdErrorCodeFromName(const std::string& name, AdErrorCode& code);
const char* AdFormatName(AdFormat format);

struct AdInfo {
    std::string adUnitIdentifier;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    std::string creativeIdentifier;
    double revenue = 0.0;
};

struct AdErrorInfo {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class AdViewPosition { BottomCenter, TopCenter, Centered };

// The events of one full-screen format (interstitial, rewarded, rewarded interstitial), delivered on the
// main thread. The reward event is raised by the rewarded formats only.
struct FullscreenAdEvents {
    engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    engine::Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    engine::Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

// The events of a view format (banner, MREC).
struct AdViewEvents {
    engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

// The advertising network as the game sees it. Every event arrives on the main thread, from the frame.
class AdsNetwork {
public:
    virtual ~AdsNetwork() = default;

    engine::Event<> OnSdkInitializedEvent;
    FullscreenAdEvents interstitial;
    FullscreenAdEvents rewarded;
    FullscreenAdEvents rewardedInterstitial;
    AdViewEvents banner;
    AdViewEvents mrec;

    FullscreenAdEvents& Events(AdFormat format);
    AdViewEvents& ViewEvents(AdFormat format);

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    // Full-screen formats.
    virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) = 0;
    virtual void ShowAd(AdFormat format, const std::string& adUnitId) = 0;

    // Banner and MREC: created hidden, loaded by the network as they are created.
    virtual void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void SetViewBackgroundColor(AdFormat format, const std::string& adUnitId, const engine::Color& color) = 0;
    virtual void ShowView(AdFormat format, const std::string& adUnitId) = 0;
    virtual void HideView(AdFormat format, const std::string& adUnitId) = 0;
};

} // namespace platform
