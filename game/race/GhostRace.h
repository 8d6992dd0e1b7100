#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/race/GhostTrack.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
class Transform;
} // namespace engine
class Player_Manger;

// Races the player against their own fastest ride of the stage. From the countdown's GO to the stage's
// gate (the finish on the last stage) it takes the player's poses at a fixed rate; the kept ride plays
// back meanwhile as a translucent rider that has no body, collider or trigger and touches nothing of
// the race. At the gate the display shows how the ride compares for a while, and a faster ride
// becomes the stage's ghost. A crash makes the ride ineligible.
class GhostRace final : public engine::Behaviour {
public:
    engine::Ref<Player_Manger> player;
    engine::Ref<engine::GameObject> ghost;     // the translucent rider's root; shown while it rides
    engine::Ref<engine::Transform> ghostBicycle;
    std::vector<engine::Ref<engine::GameObject>> ghostCharacters; // one per character, as the rider has
    std::vector<engine::Ref<engine::Transform>> ghostWheels;       // spun by the way ridden
    float wheelRadius = 1.5f;
    engine::Ref<engine::Text> timeDifference;       // "-1.4 s" at the gate
    engine::Ref<engine::GameObject> differencePanel; // shown and hidden with it, when there is one
    engine::Color fasterColor = engine::Color::green();
    engine::Color slowerColor = engine::Color::red();
    float sampleInterval = 0.05f;   // seconds of game time between the poses taken
    float differenceSeconds = 2.0f; // real seconds the comparison stays up
    float longestRide = 600.0f;     // seconds of game time: a longer ride is not kept

    // Whether the ghost rides and the comparison shows, from the player's setting at the start; rides
    // are kept either way.
    bool shown = true;

    void Start() override;
    void LateUpdate() override;

    // "-1.4 s" for a ride 1.4 s faster than the ghost, "+0.8 s" for one 0.8 s slower.
    static std::string DifferenceText(float seconds);

    // The ride so far, and the ghost it races (none on a stage never ridden to its gate).
    const GhostTrack& ride() const { return current; }
    const std::optional<GhostTrack>& rival() const { return kept; }
    bool eligible() const { return clean; }
    bool finished() const { return phase == Phase::Ended && reachedGate; }

private:
    enum class Phase { Waiting, Racing, Ended };

    GhostPose PlayerPose() const;
    void Take(float t, const GhostPose& pose);
    void ReachedGate(float t);
    void RideGhost(float t);
    void ShowDifference(float seconds);
    void SetDifferenceShown(bool shown);

    Phase phase = Phase::Waiting;
    bool clean = true;
    bool reachedGate = false;
    float goTime = 0.0f;
    float lastTime = 0.0f;
    GhostPose lastPose;
    GhostTrack current;
    std::optional<GhostTrack> kept;
    engine::Vector3 lastWheelPosition{};
    float wheelTurn = 0.0f; // degrees
    float differenceUntil = -1.0f; // unscaled time
};
