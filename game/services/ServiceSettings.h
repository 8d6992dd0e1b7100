#pragma once
#include <string>

// The outside identifiers the services use: SDK keys, ad-unit identifiers, the push app identifier and
// the attribution key. Each is a setting ("ads.sdkKey" and so on); the built-in value below stands when
// the settings file has none. Never write one to the log whole.
namespace ServiceSettings {

inline constexpr const char* SdkKey = "ads.sdkKey";
inline constexpr const char* InterstitialAdUnitId = "ads.interstitialAdUnitId";
inline constexpr const char* RewardedAdUnitId = "ads.rewardedAdUnitId";
inline constexpr const char* BannerAdUnitId = "ads.bannerAdUnitId";
inline constexpr const char* PushAppId = "push.appId";
inline constexpr const char* AttributionApiKey = "attribution.apiKey";

// The running engine's setting, or the built-in value.
std::string Get(const char* key);

} // namespace ServiceSettings
