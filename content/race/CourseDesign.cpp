#include "content/race/CourseDesign.h"

namespace content {

namespace {

using K = Feature::Kind;

Feature Hop(float angle, float runBefore) { return {K::Hop, angle, 0, 1, runBefore}; }
Feature Kicker(float angle, float runBefore, float landing = 0) { return {K::Kicker, angle, landing, 1, runBefore}; }
Feature Drop(float height, float runBefore) { return {K::Drop, height, 0, 1, runBefore}; }
Feature Big(float angle, float runBefore) { return {K::BigKicker, angle, 0, 1, runBefore}; }
Feature Launch(float angle, float landing, float runBefore) { return {K::Launch, angle, landing, 1, runBefore}; }
Feature Rollers(int count, float height, float spacing, float runBefore) { return {K::Rollers, height, spacing, count, runBefore}; }
Feature Table(float angle, float top, float runBefore) { return {K::TableTop, angle, top, 1, runBefore}; }
Feature Steps(int count, float height, float tread, float runBefore) { return {K::Steps, height, tread, count, runBefore}; }

// Menu order is difficulty order: each planet asks a little more than the one before it, in its own way.
// A stage opens with what a rider meets at race speed (hops, ledges, humps) and saves the take-offs that
// earn the landing boost for its second half: boosted, a rider would fly the small ones too far.
CourseDesign Green()
{
    // Open meadow: a hop, a kicker and a ledge (one or the other first) and a big kicker a stage, each
    // at its own place along the stage and with long plain runs between them.
    struct Stage {
        float hop, kick, drop, big;
        bool dropFirst;
    };
    constexpr Stage kStages[] = {
        {5, 11, 14, 18, false}, {6, 12, 18, 20, true},  {4, 10, 12, 17, false}, {6, 12, 20, 21, true},
        {5, 11, 16, 19, false}, {6, 10, 14, 20, true},  {5, 12, 19, 18, false}, {6, 10, 15, 21, true},
        {4, 11, 20, 19, false}, {6, 12, 18, 21, true},
    };
    CourseDesign d;
    // A stage is 4,700 long: the hop 420 past its gate, the other take-offs 1,150, 2,050 and 2,950 past it.
    d.gateRun = 420;
    for (const Stage& k : kStages) {
        if (k.dropFirst)
            d.patterns.push_back({{Hop(k.hop, 0), Drop(k.drop, 639), Kicker(k.kick, 438), Big(k.big, 338)}});
        else
            d.patterns.push_back({{Hop(k.hop, 0), Kicker(k.kick, 639), Drop(k.drop, 338), Big(k.big, 438)}});
    }
    d.closingRun = 707;
    d.order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    d.growth = 0;
    d.noAirStage = 5;
    return d;
}

CourseDesign Desert()
{
    // Dunes: long swells ridden over at speed, ledges off the crests, a kicker and a big one.
    CourseDesign d;
    d.patterns = {
        {{Rollers(3, 8, 260, 0), Drop(14, 300), Rollers(2, 9, 260, 260), Big(17, 420)}},
        {{Drop(12, 0), Rollers(3, 8, 260, 300), Drop(16, 260), Big(18, 480)}},
    };
    d.order = {0, 1, 0, 0, 1, 0, 1, 1, 0, 1};
    d.growth = 0.15f;
    d.noAirStage = 4;
    return d;
}

CourseDesign Lava()
{
    // Basalt: flights of ledges stepping down close together, a table top over a channel, a tall kicker.
    CourseDesign d;
    d.patterns = {
        {{Steps(3, 9, 170, 0), Drop(12, 220), Steps(2, 12, 200, 220), Table(12, 200, 260), Big(18, 300)}},
        {{Drop(11, 0), Steps(4, 8, 150, 220), Hop(6, 240), Kicker(12, 300), Big(19, 300)}},
    };
    d.order = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0};
    d.growth = 0.18f;
    d.noAirStage = 6;
    return d;
}

CourseDesign HighGrass()
{
    // Wide prairie: few take-offs, far apart, and a launch each stage into the planet's long flights.
    CourseDesign d;
    d.patterns = {
        {{Hop(6, 0), Drop(14, 700), Launch(15, 900, 700)}},
        {{Drop(12, 0), Hop(6, 700), Launch(16, 960, 760)}},
    };
    d.order = {0, 1, 1, 0, 1, 0, 0, 1, 1, 0};
    d.growth = 0.12f;
    d.noAirStage = 3;
    return d;
}

CourseDesign Krypto()
{
    // Crystal rhythm: quick hops in a row and humps close behind them, then a kicker, a table top and a
    // big kicker.
    CourseDesign d;
    d.patterns = {
        {{Hop(5, 0), Hop(5, 90), Hop(6, 90), Drop(14, 120), Rollers(2, 6, 180, 140), Big(19, 200)}},
        {{Rollers(3, 6, 170, 0), Hop(6, 120), Hop(6, 90), Drop(15, 120), Table(13, 180, 200), Big(20, 220)}},
    };
    d.order = {0, 1, 0, 1, 1, 0, 1, 0, 0, 1};
    d.growth = 0.18f;
    d.noAirStage = 2;
    return d;
}

CourseDesign Retro()
{
    // The grid: a staircase of even steps, hops in pairs, kickers in pairs, a big kicker.
    CourseDesign d;
    d.patterns = {
        {{Steps(4, 8, 130, 0), Hop(6, 200), Hop(6, 80), Kicker(12, 220), Kicker(13, 140), Big(20, 220)}},
        {{Hop(6, 0), Hop(6, 80), Steps(3, 10, 140, 200), Table(13, 220, 220), Big(21, 220)}},
    };
    d.order = {0, 0, 1, 0, 1, 1, 0, 1, 0, 1};
    d.growth = 0.18f;
    d.noAirStage = 7;
    return d;
}

CourseDesign Candy()
{
    // Bouncy: humps and hops back to back, a table top, a kicker, and a launch into a long flight.
    CourseDesign d;
    d.patterns = {
        {{Rollers(3, 7, 200, 0), Hop(7, 140), Table(13, 200, 160), Launch(16, 800, 220)}},
        {{Hop(6, 0), Rollers(3, 7, 190, 140), Hop(7, 140), Kicker(14, 200), Big(21, 240)}},
    };
    d.order = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0};
    d.growth = 0.18f;
    d.noAirStage = 5;
    return d;
}

CourseDesign Snow()
{
    // Ski jumps: launches onto long steep landings, the longest flights of any planet, a ledge before.
    CourseDesign d;
    d.patterns = {
        {{Hop(6, 0), Table(12, 220, 420), Drop(10, 300), Launch(16, 900, 520)}},
        {{Hop(6, 0), Hop(7, 380), Launch(17, 960, 520)}},
    };
    d.order = {0, 1, 0, 1, 1, 0, 1, 0, 1, 1};
    d.growth = 0.12f;
    d.noAirStage = 8;
    return d;
}

CourseDesign Forest()
{
    // Singletrack: everything close together, roots and ledges, steps, a kicker and a big one.
    CourseDesign d;
    d.patterns = {
        {{Hop(6, 0), Rollers(3, 5, 160, 110), Drop(12, 110), Hop(6, 120), Steps(3, 10, 140, 120), Big(20, 200)}},
        {{Steps(3, 10, 130, 0), Hop(6, 110), Hop(6, 90), Rollers(3, 5, 160, 110), Drop(14, 120), Big(20, 200)}},
    };
    d.order = {0, 1, 1, 0, 1, 0, 0, 1, 0, 1};
    d.growth = 0.18f;
    d.noAirStage = 6;
    return d;
}

CourseDesign Water()
{
    // Every trick of the planets before it, packed tight, with a launch over the sea to end a stage.
    CourseDesign d;
    d.patterns = {
        {{Rollers(3, 6, 180, 0), Hop(7, 110), Steps(3, 11, 150, 110), Table(14, 200, 130), Launch(17, 900, 200)}},
        {{Hop(6, 0), Hop(7, 90), Steps(3, 11, 140, 110), Drop(14, 110), Kicker(15, 150), Big(22, 200)}},
    };
    d.order = {0, 1, 0, 1, 0, 1, 1, 0, 1, 0};
    d.growth = 0.2f;
    d.noAirStage = 4;
    return d;
}

CourseDesign Fallguys()
{
    // The palette with no race scene of its own: a fair course of hops, humps and table tops.
    CourseDesign d;
    d.patterns = {
        {{Rollers(3, 7, 100, 0), Table(14, 180, 300), Hop(8, 300), Kicker(13, 300), Big(20, 300)}},
    };
    d.order = {};
    d.growth = 0.15f;
    d.noAirStage = 5;
    return d;
}

} // namespace

const CourseDesign& CourseDesignOf(LevelType type)
{
    static const CourseDesign designs[] = {Green(),  Desert(), Lava(),  HighGrass(), Fallguys(), Krypto(),
                                           Retro(),  Candy(),  Snow(),  Forest(),    Water()};
    const auto i = static_cast<int>(type);
    return designs[i >= 0 && i < 11 ? i : 0];
}

} // namespace content
