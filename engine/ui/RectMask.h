#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips what the object's children draw, and where they take presses, to the object's rectangle (its
// bounds on the window, should it be turned). A page slid out of a panel is neither seen nor pressed.
class RectMask final : public Component {};

} // namespace engine
