#pragma once
#include "engine/core/Behaviour.h"

namespace content {

// Shows the race display's welcome panel while the start countdown runs and takes it away as the riders
// set off.
class WelcomeCard final : public engine::Behaviour {
public:
    float showFor = 3.5f; // seconds of game time from the scene's start

    void Start() override;
};

} // namespace content
