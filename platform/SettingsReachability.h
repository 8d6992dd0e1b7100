#pragma once
#include "platform/Reachability.h"

namespace engine {
class Settings;
}

// The desktop's reachability, read from the settings each time it is asked: "network.reachability" is
// "wifi" (the default), "carrier" or "none".
namespace platform {

class SettingsReachability final : public Reachability {
public:
    explicit SettingsReachability(const engine::Settings& settings) : settings(settings) {}
    NetworkReachability internetReachability() const override;

private:
    const engine::Settings& settings;
    mutable bool warned = false; // once per run: it is asked often
};

} // namespace platform
