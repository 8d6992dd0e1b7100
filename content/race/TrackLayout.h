#pragma once
#include "engine/math/Vector.h"
#include "game/progress/LevelType.h"

#include <array>
#include <vector>

namespace content {

// One straight stretch of the track's long profile; the height does not depend on x except at the
// side berms. Grades are dy/dz.
struct ProfileSegment {
    enum class Kind { Run, Ramp, Lip, Landing, Flat, Table };
    Kind kind = Kind::Run;
    float z0 = 0, y0 = 0, z1 = 0, y1 = 0;
    int stage = -1;

    float length() const { return z1 - z0; }
    float grade() const { return length() > 0 ? (y1 - y0) / length() : 0.0f; }
};

// A take-off the track was shaped around, with the air time it is meant to give at race speed.
struct Jump {
    enum class Kind { Hop, Kicker, Drop, BigKicker, Launch, Roller, TableTop };
    Kind kind = Kind::Hop;
    int stage = 0;
    float lipZ = 0;
    float lipY = 0;
    float rampZ = 0;      // where its ramp begins; the lip itself for a ledge
    float lipAngle = 0;   // degrees above the horizontal, 0 for a drop
    float faceDrop = 0;   // height of the step below the lip; 0 for a hump or a table top
    float speed = 150;    // the fastest a rider meets it at: faster for a while after a landing boost
};

// A flight off a lip: how long it lasts and where it comes down.
struct Flight {
    float time = 0;
    float touchdownZ = 0;
};

// A row of coins lying on the ground from one point to another (x and z; y follows the ground).
struct CoinLine {
    engine::Vector2 from;
    engine::Vector2 to;
    int count = 0;
};

// A planet's track in world space: the chain of pieces starts at the origin and runs toward +z and down.
// Built from the planet's course design; change that and every piece, gate and test follows.
struct TrackLayout {
    float halfWidth = 487.5f;     // the riding surface spans x in [-halfWidth, halfWidth]
    float bermStart = 420.0f;     // where the side berms start to rise
    float bermShoulder = 455.0f;  // where they steepen toward the edge
    float bermHeight = 36.0f;
    std::vector<ProfileSegment> segments; // increasing z, each starting where the last ended
    std::vector<Jump> jumps;
    std::vector<CoinLine> coinLines;
    std::array<float, 10> stageStartZ{}; // where the riders stand at the start of stage i
    std::array<float, 10> stageEndZ{};   // gate i ends stage i; entry 9 is the finish line
    // Starts of the start part, the four terrain pieces and the end part, then the end of the track.
    std::array<float, 7> pieceZ{};
    float noAirZoneZ0 = 0, noAirZoneZ1 = 0;
    float runGrade = 0;
    float runStretch = 1; // how much the design's plain runs were stretched to put the finish in its place

    float startZ() const { return segments.front().z0; }
    float endZ() const { return segments.back().z1; }
    // Height of the riding surface's centre line; clamps outside the track.
    float HeightAt(float z) const;
    // Height at (x, z), berms included.
    float SurfaceHeight(float x, float z) const;
    float BermAt(float x) const;
    const ProfileSegment* SegmentAt(float z) const;
    engine::Vector3 PointAt(float x, float z) const { return {x, SurfaceHeight(x, z), z}; }
    // A rider leaving the jump's lip at `speed` (units per second) and never diving.
    Flight FlightFrom(const Jump& jump, float speed) const;
};

// Built once per planet type and shared: the layout is immutable data. A type outside 0-10 gets green's.
const TrackLayout& TrackLayoutOf(LevelType type);
inline const TrackLayout& GreenTrackLayout() { return TrackLayoutOf(LevelType::greenLevel); }

} // namespace content
