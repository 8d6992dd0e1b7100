#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/progress/LevelType.h"

#include <cstdint>
#include <string>
#include <vector>

// Where the rider and the bicycle were at one moment of a ride, in world space.
struct GhostPose {
    engine::Vector3 bicyclePosition{};
    engine::Quaternion bicycleRotation{};
    engine::Vector3 riderPosition{};
    engine::Quaternion riderRotation{};
    bool pedalling = false; // on the ground, legs going
};

// One ride of a stage from the countdown's GO to its gate, as poses taken at a fixed rate of game time:
// pose i is the ride at i × interval seconds after GO.
class GhostTrack {
public:
    LevelType planet = LevelType::greenLevel;
    std::int32_t stage = 0;     // the stage ridden, 0..9 as saved
    std::int32_t character = 0; // the character the player rode
    float interval = 0.05f;     // seconds of game time between poses
    float rideTime = 0.0f;      // seconds of game time from GO to the gate
    std::vector<GhostPose> poses;

    // The pose a fraction f of the way from a to b: positions in a straight line, rotations along the
    // shortest arc, the legs as the nearer pose has them.
    static GhostPose Between(const GhostPose& a, const GhostPose& b, float f);

    // The ride at t seconds after GO, between the two poses around it (positions in a straight line,
    // rotations along the shortest arc); before the first pose and past the last, those poses.
    GhostPose PoseAt(float t) const;

    std::string Encode() const;
    // False, with why, for bytes that are not a whole track or hold values no ride can have.
    static bool Decode(const std::string& bytes, GhostTrack& track, std::string& why);
};
