/*
 * Translates ad error codes and formats to text and picks the event group that belongs to a
 * format. One table serves both directions of the error lookup, so a new code needs a single row
 * there to be both printed and parsed.
 */
#include "platform/AdsNetwork.h"

#include <array>
#include <utility>

namespace platform {

namespace {

constexpr std::array<std::pair<AdErrorCode, const char*>, 12> kCodeNames = {{
    {AdErrorCode::Unspecified, "Unspecified"},
    {AdErrorCode::NoFill, "NoFill"},
    {AdErrorCode::AdLoadFailed, "AdLoadFailed"},
    {AdErrorCode::AdReloadIntervalNotElapsed, "AdReloadIntervalNotElapsed"},
    {AdErrorCode::NetworkError, "NetworkError"},
    {AdErrorCode::NetworkTimeout, "NetworkTimeout"},
    {AdErrorCode::NoNetwork, "NoNetwork"},
    {AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {AdErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {AdErrorCode::InvalidAdUnitId, "InvalidAdUnitId"},
    {AdErrorCode::NotInitialized, "NotInitialized"},
    {AdErrorCode::DisplayFailed, "DisplayFailed"},
}};

} // namespace

const char* AdErrorCodeName(AdErrorCode code)
{
    for (const auto& [c, name] : kCodeNames)
        if (c == code)
            return name;
    // Also the answer for a number cast to the enum that has no row, such as 0.
    return "Unspecified";
}

// The match is exact, including case, and code is left untouched when the result is false.
bool AdErrorCodeFromName(const std::string& name, AdErrorCode& code)
{
    for (const auto& [c, n] : kCodeNames)
        if (name == n) {
            code = c;
            return true;
        }
    return false;
}

const char* AdFormatName(AdFormat format)
{
    switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewarded interstitial";
    case AdFormat::Banner: return "banner";
    case AdFormat::MRec: return "MREC";
    }
    return "unknown";
}

// Banner and MRec fall into the default and get the interstitial events, so callers must send view
// formats to ViewEvents instead.
FullscreenAdEvents& AdsNetwork::Events(AdFormat format)
{
    switch (format) {
    case AdFormat::Rewarded: return rewarded;
    case AdFormat::RewardedInterstitial: return rewardedInterstitial;
    default: return interstitial;
    }
}

AdViewEvents& AdsNetwork::ViewEvents(AdFormat format)
{
    return format == AdFormat::MRec ? mrec : banner;
}

} // namespace platform
