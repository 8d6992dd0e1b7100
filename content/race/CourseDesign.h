#pragma once
#include "game/progress/LevelType.h"

#include <array>
#include <vector>

namespace content {

// One shape of the ground a planet's track is built around.
struct Feature {
    enum class Kind {
        Hop,       // a short ramp: a pop under a second
        Kicker,    // a medium ramp over a step, landing on a long slope
        Drop,      // a ledge with no ramp
        BigKicker, // the tall ramp of a stage: a flight that earns the flip
        Launch,    // a long ramp over a deep step onto a steep, long landing: the longest flights
        Rollers,   // a row of humps close together
        TableTop,  // a ramp onto a flat top that drops away beyond
        Steps,     // ledges one after another
    };
    Kind kind = Kind::Hop;
    float size = 0;      // degrees above the horizontal for a ramp; height for a ledge, step or hump
    float span = 0;      // Kicker, Launch: landing length; TableTop: the top's length; Rollers, Steps: spacing
    int count = 1;       // Rollers, Steps
    float runBefore = 0; // plain running ground ahead of it, before the course is stretched to its length
};

// The take-offs of one stage, in order after the calm run past its gate.
struct StagePattern {
    std::vector<Feature> features;
};

// What makes a planet's track its own: which patterns its stages ride, how much they grow toward the
// finish, and where its storm sits. The layout stretches every stage's plain runs alike so that the
// finish falls where every planet's does.
struct CourseDesign {
    std::vector<StagePattern> patterns;
    std::array<int, 10> order{}; // the pattern each stage rides
    float growth = 0.1f;         // ramps and ledges of the last stage are this share bigger than the first's
    int noAirStage = 5;          // the storm over the run-in to this stage's tallest take-off
    // Calm ground past every gate (the start line and the stage's flags, crate and confetti stand on it)
    // and before the next.
    float gateRun = 600.0f;
    float closingRun = 240.0f;
};

// The design of each planet type; a type outside the table gets the green planet's.
const CourseDesign& CourseDesignOf(LevelType type);

} // namespace content
