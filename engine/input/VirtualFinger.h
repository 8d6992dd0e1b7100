#pragma once
#include "engine/math/Vector.h"

namespace engine {

class InputSystem;

// The finger that the keys and game pads move, so that the game reads them through the same pointer
// as a touch: it goes down at `anchor` when steering or holding starts, slides sideways toward
// steer × reach of the screen's width from there (no faster than `speed`), holds while `held`, and
// lifts once both have ended and it has slid back to where it went down (or at once when told to).
//
// A real finger that presses meanwhile takes the pointer (the last used wins); this one then waits for
// its steering or holding to change before it presses again.
class VirtualFinger {
public:
    Vector2 anchor{0.5f, 0.75f}; // where it goes down, fractions of the screen
    float reach = 0.3f;          // how far full steering slides it, a fraction of the screen's width
    float speed = 4.0f;          // screen widths a second it slides at most

    // One frame of real time dt: queues the events that bring the pointer to what steer (-1..1) and
    // held ask for, on a screen of that many pixels.
    void Update(InputSystem& input, float steer, bool held, Vector2 screenPixels, float dt);
    // Lifts it where it is, if it is down.
    void Lift(InputSystem& input);

    bool down() const { return isDown; }
    // How far it has slid from where it went down, in pixels.
    float offset() const { return slid; }

private:
    bool isDown = false;
    bool lost = false; // a real finger took the pointer while this one was down
    float slid = 0.0f;
    float queuedSlid = 0.0f; // where the last queued event put it
    float lastSteer = 0.0f;
    bool lastHeld = false;
    bool holding = false;
    Vector2 origin{};
};

} // namespace engine
