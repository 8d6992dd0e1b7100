#pragma once
#include "engine/math/Vector.h"

namespace engine {

// One event of the primary pointer (first finger, or the left mouse button), as a backend or a script
// reports it, or of the finger that the keys and pads move. Positions are window pixels, origin
// top-left, y down.
struct PointerEvent {
    enum class Type { Down, Move, Up };
    // A real finger or mouse, or the one the keys and pads move (VirtualFinger): that one never presses
    // the interface.
    enum class Source { Touch, Virtual };

    Type type = Type::Move;
    Vector2 position{};
    Source source = Source::Touch;
    // Whether the press counts as held down for hold actions. A real finger always does; the keys'
    // finger only while the hold key is down, and a Move may change it.
    bool hold = true;

    constexpr bool operator==(const PointerEvent&) const = default;
};

} // namespace engine
