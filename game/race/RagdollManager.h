#pragma once
#include "engine/core/Behaviour.h"

// Sits on a character model and switches it between animation and ragdoll physics.
class RagdollManager final : public engine::Behaviour {
};
