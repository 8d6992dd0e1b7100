#pragma once
#include "engine/math/Vector.h"
#include "game/progress/LevelType.h"

#include <vector>

namespace content {

// The numbers a designer turns to make the green planet feel fast. The world is large (a rider is about
// 6 units tall), so speeds are in the hundreds of units per second. Forces of the rider controller are
// accelerations added once per frame with the frame time as a factor, which the physics spends over one
// step: the net acceleration is about boost × 0.02 per second.
struct RiderTuning {
    // Rider controller.
    float clampVelocity = 150.0f; // a 4,700-unit stage in about 35-45 s
    float boost = 2200.0f;        // about 44 u/s² on the ground, 37 u/s² extra fall in flight
    float landingBoost = 1.0f;
    float groundCheckDistance = 5.0f; // from the body's origin, which rides about 2.5 above the ground
    float rotateSensitivity = 90.0f;  // degrees of heading per screen width
    float isInAirCheckTimeCheckTime = 0.25f;
    // The camera's jolt when the player is struck.
    float shakeAmplitude = 1.6f;         // world units
    float shakeRotationAmplitude = 3.0f; // degrees

    // Physics body.
    float mass = 80.0f;
    float drag = 0.0f;
    engine::Vector3 bodySize{1.8f, 4.6f, 5.6f};
    engine::Vector3 bodyCenter{0.0f, 2.1f, 0.0f};

    // Wheel contacts.
    float wheelBase = 4.4f;
    float wheelRadius = 1.5f;
    float suspensionDistance = 1.5f;
    float spring = 20000.0f; // per wheel; stiff springs and dampers overshoot at 50 steps a second
    float damper = 1200.0f;
    float suspensionTarget = 0.5f;
    float sidewaysStiffness = 1.5f;
    float forwardStiffness = 1.0f;

    // Obstacle probes: rays along the rider's forward axis from just ahead of the front wheel. One down
    // the middle: an obstacle met off-centre meets the rider's body, whose contact strikes as well.
    float probeLength = 6.0f;
    std::vector<engine::Vector3> probePositions = {{0, 1.2f, 3.0f}};

    // Bot drivers (a bot's rider takes its delay and speed limit from BotTuning).
    float botInputDelay = 1.0f;
    float botTagPixels = 11.0f;
};

struct CameraTuning {
    float runFov = 62.0f;
    float flyFov = 74.0f;
    float fovChangeSpeed = 0.6f;
    engine::Vector3 followOffset{0.0f, 16.0f, -34.0f};
    engine::Vector3 lookAtOffset{0.0f, 4.0f, 12.0f};
    float positionDamping = 0.35f;
    // Held while the rider is put back: higher and further back, so the drop onto the track shows.
    engine::Vector3 standByOffset{0.0f, 26.0f, -46.0f};
    // Watching a struck or thrown body from the side and above, in world space; it tumbles too much to
    // follow its own axes.
    engine::Vector3 deathOffset{22.0f, 12.0f, -26.0f};
    engine::Vector3 yardStickOffset{34.0f, 20.0f, -14.0f};
    float ragdollDamping = 0.6f;
    float blendTime = 0.75f;
    float vignetteIntensity = 0.5f;
    float farClip = 5000.0f;
    float musicVolume = 0.35f;
    float windStartVolume = 0.05f;
};

struct TouchTuning {
    float holdTime = 0.3f; // seconds of real time before a press counts as a hold
};

// The keys and pads ride through a finger of their own: how far full steering slides it (a fraction of
// the screen's width: 0.3 turns the rider 27 degrees at 90 degrees a screen width), how fast it slides
// (screen widths a second), and the stick's dead zone.
struct KeyTuning {
    float reach = 0.3f;
    float speed = 3.0f;
    float deadZone = 0.2f;
};

struct HudTuning {
    float airTimePulseScale = 1.25f; // the air gauge pulses to this once a jump passes two seconds
};

// A planet's bots, tuned so that they race the player: a rider on a good line passes them and is passed,
// and crosses the gates ahead of them; on a poor line they stay ahead. A bot weaves across the track, so
// its pace down it is well below its speed limit.
struct BotTuning {
    int count = 5;
    float spacing = 110.0f;        // across the track at the start line, both sides of the player in turn
    float startAhead = -8.0f;      // the first pair's place along the track from the player's line
    float rankGap = -8.0f;         // each further pair's, beyond the one before it
    float clampVelocity = 150.0f;  // the bots' speed limit
    float inputDelay = 1.0f;       // shortest pause between two heading changes
};

struct RaceTuning {
    RiderTuning rider;
    CameraTuning camera;
    TouchTuning touch;
    KeyTuning keys;
    HudTuning hud;
    BotTuning bots;
};

// The tuning of each planet's race; a type outside the table gets the green planet's.
RaceTuning RaceTuningFor(LevelType type);
inline RaceTuning GreenRaceTuning() { return RaceTuningFor(LevelType::greenLevel); }

} // namespace content
