/*
 * Maps a settings word to a reachability value on each query. The match is exact, so "WiFi" is
 * unknown and falls through to the warning and the wifi answer.
 */
#include "platform/SettingsReachability.h"

#include "engine/core/Debug.h"
#include "engine/core/Settings.h"

namespace platform {

NetworkReachability SettingsReachability::internetReachability() const
{
    const std::string value = settings.GetString("network.reachability", "wifi");
    if (value == "wifi")
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (value == "carrier")
        return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (value == "none")
        return NetworkReachability::NotReachable;
    // The flag covers the whole object: a second, different bad word is not reported.
    if (!warned) {
        warned = true;
        engine::Debug::LogWarning("network.reachability '" + value + "' is not wifi, carrier or none; using wifi");
    }
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

} // namespace platform
