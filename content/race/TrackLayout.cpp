/*
 * Lays out the whole track as a chain of straight segments and answers height queries on it. One
 * cursor in z and y walks from the origin through ten stages, and each feature appends segments
 * where the last one stopped. The walk runs twice: first with level runs, to measure what the
 * take-offs drop, then with the grade that brings the end to the wanted height. Piece borders, the
 * no-air zone and the coin rows are placed afterwards, because they look up finished segments and
 * lips.
 */
#include "content/race/TrackLayout.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

constexpr float kStageLength = 4700.0f;
constexpr float kFirstStageZ = 150.0f;     // riders of stage 0 stand here
constexpr float kStartOffset = 60.0f;      // riders start this far past the gate that opened their stage
constexpr float kTrackEndZ = 48000.0f;
constexpr float kTargetEndY = -4975.0f;    // about 5,000 down, short of the race's lead point
constexpr float kRunOutGrade = 0.0f;
// Where the map generator's pieces meet, before they are moved onto plain running ground.
constexpr std::array<float, 7> kPieceTargets = {0, 1500, 12500, 23500, 34500, 45500, kTrackEndZ};

// One stage's take-offs. Angles in degrees above the horizontal, lengths in units along z.
struct StageDesign {
    float hopAngle;
    float kickAngle;
    float dropHeight;
    float bigAngle;
    bool dropFirst; // the drop comes before the kicker
};

constexpr std::array<StageDesign, 10> kStages = {{
    {5, 11, 14, 18, false},
    {6, 12, 18, 20, true},
    {4, 10, 12, 17, false},
    {6, 12, 20, 21, true},
    {5, 11, 16, 19, false},
    {6, 10, 14, 20, true},
    {5, 12, 19, 18, false},
    {6, 10, 15, 21, true},
    {4, 11, 20, 19, false},
    {6, 12, 18, 21, true},
}};

// Offsets from the stage's s at which a feature begins, which for a ramp is its foot and not its
// lip: stage 0's hop starts at 150 + 420 = 570 and its lip is at 600. A feature has to end before
// the next offset: a kicker at 1150 is 562 long and ends at 1712, short of 2050.
constexpr float kHopAt = 420.0f;
constexpr float kFirstFeatureAt = 1150.0f;
constexpr float kSecondFeatureAt = 2050.0f;
constexpr float kBigAt = 2950.0f;

float Tan(float degrees) { return std::tan(degrees * 3.14159265f / 180.0f); }

class LayoutBuilder {
public:
    LayoutBuilder(TrackLayout& layout, float runGrade) : t(layout), grade(runGrade) {}

    void Add(ProfileSegment::Kind kind, float dz, float dy, int stage)
    {
        // Stored before the cursor moves, so each segment ends exactly where the next one starts
        // and SegmentAt can search by z1.
        t.segments.push_back({kind, z, y, z + dz, y + dy, stage});
        z += dz;
        y += dy;
    }
    void Run(float dz, int stage)
    {
        // A distance of zero or less adds nothing, so RunTo a place already passed leaves the
        // cursor alone and no segment runs backward.
        if (dz > 0.01f)
            Add(ProfileSegment::Kind::Run, dz, grade * dz, stage);
    }
    void RunTo(float zTarget, int stage) { Run(zTarget - z, stage); }

    // A curved ramp of `pieces` straight parts whose last part leaves at `angle`.
    float Ramp(float length, float angle, int pieces, int stage)
    {
        // The parts get steeper one by one: an 18 degree big kicker climbs four parts of 25 at
        // 4.5, 9, 13.5 and 18 degrees. The summed rise is returned so that the caller can make the
        // face behind the lip deeper than the ramp is high.
        float rise = 0;
        for (int i = 1; i <= pieces; ++i) {
            float dy = Tan(angle * static_cast<float>(i) / static_cast<float>(pieces)) * length / pieces;
            Add(ProfileSegment::Kind::Ramp, length / pieces, dy, stage);
            rise += dy;
        }
        return rise;
    }

    void Lip(Jump::Kind kind, float angle, float faceDz, float faceDrop, int stage)
    {
        // Recorded before the face is added, while the cursor still stands on the lip's edge. The
        // face is given a length of 1 to 3, so the profile keeps a single height at each z.
        t.jumps.push_back({kind, stage, z, y, angle, faceDrop});
        Add(ProfileSegment::Kind::Lip, faceDz, -faceDrop, stage);
    }

    void Landing(std::initializer_list<std::pair<float, float>> parts, int stage)
    {
        // The pairs are length and downward steepness, hence the minus: the big kicker's 700 at
        // 0.25 falls 175.
        for (auto [length, g] : parts)
            Add(ProfileSegment::Kind::Landing, length, -g * length, stage);
    }

    void Hop(float angle, int stage)
    {
        float rise = Ramp(30, angle, 2, stage);
        Lip(Jump::Kind::Hop, angle, 1, rise + 1, stage);
        Landing({{60, 0.12f}}, stage);
    }
    void Kicker(float angle, int stage)
    {
        float rise = Ramp(60, angle, 3, stage);
        Lip(Jump::Kind::Kicker, angle, 2, rise + 3, stage);
        Landing({{420, 0.12f}, {80, 0.06f}}, stage);
    }
    void Drop(float height, int stage)
    {
        Lip(Jump::Kind::Drop, 0, 2, height, stage);
        Landing({{380, 0.15f}, {80, 0.07f}}, stage);
    }
    void BigKicker(float angle, int stage)
    {
        float rise = Ramp(100, angle, 4, stage);
        Lip(Jump::Kind::BigKicker, angle, 3, rise + 10, stage);
        Landing({{700, 0.25f}, {160, 0.12f}, {80, 0.06f}}, stage);
    }

    void Build()
    {
        t.segments.clear();
        t.jumps.clear();
        for (int k = 0; k < 10; ++k) {
            float s = kFirstStageZ + kStageLength * static_cast<float>(k);
            // Gate 0 stands at 150 + 4700 = 4850 and stage 1's riders at 4910. Stage 0 is opened
            // by no gate, so it takes no offset.
            t.stageStartZ[static_cast<size_t>(k)] = (k == 0 ? kFirstStageZ : s + kStartOffset);
            t.stageEndZ[static_cast<size_t>(k)] = s + kStageLength;
        }
        RunTo(kFirstStageZ, 0);
        for (int k = 0; k < 10; ++k) {
            const StageDesign& d = kStages[static_cast<size_t>(k)];
            float s = kFirstStageZ + kStageLength * static_cast<float>(k);
            RunTo(s + kHopAt, k);
            Hop(d.hopAngle, k);
            RunTo(s + kFirstFeatureAt, k);
            if (d.dropFirst)
                Drop(d.dropHeight, k);
            else
                Kicker(d.kickAngle, k);
            RunTo(s + kSecondFeatureAt, k);
            if (d.dropFirst)
                Kicker(d.kickAngle, k);
            else
                Drop(d.dropHeight, k);
            RunTo(s + kBigAt, k);
            BigKicker(d.bigAngle, k);
            RunTo(s + kStageLength, k);
        }
        // The finish, then a level run-out where the thrown riders come to rest.
        Add(ProfileSegment::Kind::Flat, kTrackEndZ - z - 200, kRunOutGrade * (kTrackEndZ - z - 200), 9);
        // Stage 9 ends at 47150, so the level part is 48000 - 47150 - 200 = 650 long and this last
        // part climbs 10. The target height is that of this segment's end, after the climb.
        Add(ProfileSegment::Kind::Flat, 200, 10, 9);
    }

private:
    TrackLayout& t;
    float grade;
    float z = 0, y = 0;
};

// Moves a piece boundary onto plain running ground, at least `margin` from any take-off.
float OntoRunningGround(const TrackLayout& t, float target, float margin)
{
    float best = target, bestDist = 1e9f;
    for (const auto& s : t.segments) {
        if (s.kind != ProfileSegment::Kind::Run || s.length() < 2 * margin)
            continue;
        // The length test above keeps the clamp's lower bound at or below its upper one. Target
        // 12500 falls on the foot of stage 2's big kicker and moves to 12460, 40 before the end of
        // the run. If no run is long enough, the target itself is kept.
        float z = std::clamp(target, s.z0 + margin, s.z1 - margin);
        if (std::abs(z - target) < bestDist) {
            bestDist = std::abs(z - target);
            best = z;
        }
    }
    return std::round(best);
}

void PlaceCoins(TrackLayout& t)
{
    // Lanes a line runs along, from its first coin to its last (x).
    constexpr std::array<std::pair<float, float>, 6> kLanes = {
        {{0, 0}, {-160, -60}, {170, 170}, {-200, 120}, {90, -90}, {-170, -170}}};
    int line = 0;
    for (const auto& s : t.segments) {
        if (s.kind != ProfileSegment::Kind::Run || s.length() < 260 || s.z0 < 100)
            continue;
        // Leaves 70 free at either end of the run. A 420 long run has room for (420 - 140) / 26 =
        // 10 coins, which is also the cap; the shortest one accepted, 260, gets 4.
        int count = std::min(10, static_cast<int>((s.length() - 140) / 26));
        float z0 = s.z0 + 70;
        auto [x0, x1] = kLanes[static_cast<size_t>(line % static_cast<int>(kLanes.size()))];
        t.coinLines.push_back({{x0, z0}, {x1, z0 + 26.0f * static_cast<float>(count - 1)}, count});
        ++line;
    }
}

TrackLayout BuildGreenLayout()
{
    TrackLayout t;
    // The run grade takes whatever descent the take-offs leave: measure them on level runs first.
    LayoutBuilder(t, 0.0f).Build();
    float runLength = 0;
    for (const auto& s : t.segments)
        if (s.kind == ProfileSegment::Kind::Run)
            runLength += s.length();
    // Lengths along z do not depend on the grade, so both passes have the same runs and the second
    // one ends on the target.
    float grade = (kTargetEndY - t.segments.back().y1) / runLength;
    LayoutBuilder(t, grade).Build();
    t.runGrade = grade;

    for (size_t i = 0; i < kPieceTargets.size(); ++i)
        t.pieceZ[i] = (i == 0 || i + 1 == kPieceTargets.size()) ? kPieceTargets[i]
                                                                 : OntoRunningGround(t, kPieceTargets[i], 40);

    // The one no-air zone: on the run-in to stage 5's big kicker.
    for (const auto& j : t.jumps)
        if (j.stage == 5 && j.kind == Jump::Kind::BigKicker) {
            // That lip is at 26700 and its ramp starts at 26600, so the zone from 26400 to 26460
            // lies on plain running ground.
            t.noAirZoneZ0 = j.lipZ - 300;
            t.noAirZoneZ1 = j.lipZ - 240;
        }
    PlaceCoins(t);
    return t;
}

} // namespace

const ProfileSegment* TrackLayout::SegmentAt(float z) const
{
    if (segments.empty())
        return nullptr;
    // Finds the first segment that ends beyond z, so a z exactly on a joint belongs to the segment
    // starting there, and a z before the track gives the first segment.
    auto it = std::upper_bound(segments.begin(), segments.end(), z,
                               [](float value, const ProfileSegment& s) { return value < s.z1; });
    if (it == segments.end())
        return &segments.back();
    return &*it;
}

float TrackLayout::HeightAt(float z) const
{
    const ProfileSegment* s = SegmentAt(z);
    if (!s)
        return 0.0f;
    if (z <= s->z0)
        return s->y0;
    if (z >= s->z1)
        return s->y1;
    return s->y0 + (s->y1 - s->y0) * (z - s->z0) / s->length();
}

float TrackLayout::BermAt(float x) const
{
    // A low-poly curve: straight between the berm's foot, its shoulder and its top.
    float ax = std::abs(x);
    if (ax <= bermStart)
        return 0.0f;
    const float shoulder = bermShoulder;
    // With the default sizes the shoulder is 9.72 high: x = 437.5 gives 4.86, 487.5 gives 36, and
    // farther out it stays at 36.
    const float shoulderHeight = bermHeight * 0.27f;
    if (ax <= shoulder)
        return shoulderHeight * (ax - bermStart) / (shoulder - bermStart);
    float u = std::min(1.0f, (ax - shoulder) / (halfWidth - shoulder));
    return shoulderHeight + (bermHeight - shoulderHeight) * u;
}

float TrackLayout::SurfaceHeight(float x, float z) const { return HeightAt(z) + BermAt(x); }

const TrackLayout& GreenTrackLayout()
{
    // Lives from the first call to the end of the program, so builders may hold references to it.
    static const TrackLayout layout = BuildGreenLayout();
    return layout;
}

} // namespace content
