#pragma once
#include "engine/core/Behaviour.h"

// Marks the finish trigger; the rider reacts to its layer.
class EndTrigger final : public engine::Behaviour {
};
