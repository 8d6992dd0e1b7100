#pragma once
#include "engine/math/Vector.h"

namespace engine {

// One event of the primary pointer (first finger, or the left mouse button), as a backend or a script
// reports it. Positions are window pixels, origin top-left, y down.
struct PointerEvent {
    enum class Type { Down, Move, Up };

    Type type = Type::Move;
    Vector2 position{};

    constexpr bool operator==(const PointerEvent&) const = default;
};

} // namespace engine
