#pragma once
#include "engine/core/Component.h"

namespace engine {

// The ears of the scene. Sound is heard while at least one listener is active and enabled:
// switching the listener off mutes everything (sources keep playing, silently).
class AudioListener final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
