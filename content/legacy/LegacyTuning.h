#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <string>
#include <vector>

namespace content {

// The glider's feel. Speeds are units per second; a rider stands about 6 units tall.
struct GliderTuning {
    float addedGravity = 3.0f;  // holding in the air lifts: the glider sinks at 6.8 u/s² instead of 9.8
    float addedVelocity = 0.5f; // push gained per physics step while holding on the ground
    float decelleration = 0.8f; // push lost per physics step with the finger up
    engine::Vector2 velocityClamp{20.0f, 36.0f};
    float clampedRotationFactor = 32.0f; // degrees of a full steer
    float returnFactor = 1.6f;           // a released glider is back on its line in 0.6 s
    float touchSensitivity = 2.6f;       // a full steer for a drag of 190 pixels
    float groundAllowance = 1.4f;
    float groundCheckTime = 0.25f;
    float birdHitVelocity = 12.0f;
    float verticalVelocityLimit = -4.0f;
    engine::Vector2 lookAtHeightPos{2.0f, -1.0f};
    float camCheckGroundAllowance = 6.0f;

    engine::Vector3 boardSize{3.2f, 1.0f, 6.0f}; // the glider's own collider
    float mass = 60.0f;
};

// A rival's random finger on top of the glider's feel.
struct RivalTuning {
    float randomTouchTime = 0.7f;
    float randomDeltaRange = 0.3f;
    float randomDeltaTime = 1.3f;
    float boostVelocity = 10.0f;
    float addedVelocity = 12.0f; // on top of the lowest speed, each step
    float decelleration = 4.0f;
    engine::Vector2 velocityClamp{18.0f, 33.0f};
};

struct LegacyCameraTuning {
    engine::Vector3 followOffset{0.0f, 19.0f, -32.0f};
    engine::Vector3 deathOffset{18.0f, 9.0f, 10.0f};
    float fieldOfView = 62.0f;
    float positionDamping = 0.25f;
};

// What a level looks like.
struct LevelLook {
    engine::Color skyTop, skyHorizon, skyBottom;
    engine::Color fog;
    float fogStart = 250.0f, fogEnd = 1400.0f;
    engine::Color ambient;
    engine::Color ground, groundSide, stripe;
    engine::Color obstacle, obstacleTop;
    engine::Color boost;
    engine::Color scenery; // trees, crystals, dunes beside the course
    engine::Vector3 sunEuler{45.0f, -30.0f, 0.0f};
};

enum class SectionKind {
    Slope,   // plain course
    Ramp,    // ends in a kicker; the next section starts after the flight
    Boost,   // a boost pad in the middle
    Gap,     // a chasm of `length` to glide over, landing `drop` lower
};

enum class ObstacleShape { Rock, Pillar, Spikes, Crate };

struct CourseSection {
    SectionKind kind = SectionKind::Slope;
    float length = 100.0f;
    float slope = 8.0f;    // degrees down toward +z (Gap: the drop in units instead)
    int obstacles = 0;     // spread over the section
    int coins = 0;         // a line of coins
};

struct LevelDesign {
    std::string name;
    LevelLook look;
    float width = 60.0f;
    int rivals = 3;
    ObstacleShape obstacleShape = ObstacleShape::Rock;
    unsigned seed = 1; // places obstacles and scenery
    std::vector<CourseSection> sections;
};

// The levels of the build, in playing order (easy first).
const std::vector<LevelDesign>& GliderLevels();

} // namespace content
