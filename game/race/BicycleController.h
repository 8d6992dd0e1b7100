#pragma once
#include "engine/core/Behaviour.h"

// The bicycle kit's controller on a rider's root object; the wheel contacts carry the bicycle.
class BicycleController final : public engine::Behaviour {
};
