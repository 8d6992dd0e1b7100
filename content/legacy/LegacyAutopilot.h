#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {
struct Rect;
class Button;
class UiRect;
} // namespace engine

namespace content {

// Plays a glider level through the pointer alone, as a finger would: taps the pop-up away and the start
// button, holds through the run (push on the ground, lift in the air) and drags to steer for the clearest
// lane ahead, then taps Next or Redo on the result screen. Logs its progress.
class LegacyAutopilot final : public engine::Behaviour {
public:
    engine::Ref<engine::Button> startButton;
    engine::Ref<engine::Button> continueButton;
    float finishZ = 0.0f;
    float courseWidth = 60.0f;
    float lookAhead = 90.0f;     // units of clear course wanted ahead
    float steerDistance = 40.0f; // how far ahead a heading is judged to stay on the run
    float highAbove = 14.0f;     // units above the ground at which it lets the glider drop
    float tapPause = 0.6f;       // seconds between taps on screens
    float logInterval = 3.0f;
    float workshopTime = 12.0f; // seconds spent watching the workshop

    void Start() override;
    void Update() override;

private:
    void Tap(engine::Button& button);
    void Hold();
    void Steer();
    void Release();
    // Free course along the direction, in a corridor as wide as the glider.
    float Clearance(const engine::Vector3& from, const engine::Vector3& direction) const;
    // The heading (yaw, degrees) with the clearest course ahead that stays on the run.
    float ChooseHeading();

    bool tapDown = false;
    engine::Vector2 tapAt{};
    bool holding = false;
    engine::Vector2 pressAt{};
    engine::Vector2 pointer{};
    float nextTap = 0.0f;
    float nextLog = 0.0f;
    float heading = 0.0f;
    float headingUntil = -1.0f;
    bool resultSeen = false;
    float startedAt = -1.0f;
};

// The rectangle of a UI object on its screen canvas, in canvas units (y up), from the canvas down.
engine::Rect CanvasRectOf(const engine::UiRect& rect);
// Where the centre of a UI rectangle is on the screen, in pixels (y down).
engine::Vector2 ScreenPointOf(const engine::UiRect& rect);

} // namespace content
