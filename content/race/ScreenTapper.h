#pragma once
#include "engine/math/Vector.h"

#include <string>

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace content {

// The autopilot's eye and finger on the screens over the race: it watches a shown ad to its end and then
// closes it, allows notifications, and taps through the result screens as a person would: at a gate
// it claims the multiplier about every other time and declines otherwise; after a crash it respawns at the
// last gate passed (replays at the last stage, where only that shows) and now and then skips ahead through
// a rewarded ad; at the finish it claims the multiplier, whose ad opens the next planet and returns to the
// menu, and goes to the menu itself only when no ad comes of its taps. Taps go through the pointer, at the
// button's place on the screen.
class ScreenTapper {
public:
    // Runs once a frame; true while a screen is up, when the rider's finger must stay off.
    bool Update(engine::Engine& engine);

private:
    bool TapWhenShown(engine::Engine& engine, engine::GameObject* screen, const std::string& button);
    void Tap(engine::Engine& engine, engine::GameObject& button);
    void Decide();

    int phase = 0;              // 0 idle, 1 pressed (release next frame)
    engine::Vector2 at{};
    double readyAt = -1.0;      // real time at which the open screen may be tapped
    std::string screenSeen;     // the screen the decision was taken for
    bool claim = false;         // the decision for the open screen
    int attempts = 0;           // taps on the open screen
};

} // namespace content
