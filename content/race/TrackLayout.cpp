#include "content/race/TrackLayout.h"

#include "content/race/CourseDesign.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace content {

namespace {

constexpr float kFirstStageZ = 150.0f;     // riders of stage 0 stand here
constexpr float kStartOffset = 60.0f;      // riders start this far past the gate that opened their stage
constexpr float kFinishZ = 47150.0f;       // every planet's finish, so every run-out is as long
constexpr float kTrackEndZ = 48000.0f;
constexpr float kTargetEndY = -4975.0f;    // about 5,000 down, short of the race's lead point
constexpr float kRunOutGrade = 0.0f;
constexpr float kSteepestRamp = 24.0f;     // what a stage's growth may make of a ramp
constexpr float kRaceSpeed = 150.0f;       // the riders' speed limit
constexpr float kBoostedSpeed = 250.0f;    // ...raised for three seconds after a flight of over two
constexpr float kBoostAfter = 2.0f;
constexpr float kBoostTime = 3.0f;
constexpr float kGain = 44.0f;             // speed a rider gains a second under its own push
constexpr float kLandingRoom = 80.0f;      // plain ground between a touchdown and the next rising face
// Where the map generator's pieces meet, before they are moved onto plain running ground.
constexpr std::array<float, 7> kPieceTargets = {0, 1500, 12500, 23500, 34500, 45500, kTrackEndZ};

float Tan(float degrees) { return std::tan(degrees * 3.14159265f / 180.0f); }

// The rider in flight, as its controller pushes it: gravity and its own pull down, its push forward, and
// its speed limit, as measured on the riders (the pull is spent only on frames with a physics step). Its air
// time counts while it is higher above the ground than its ground check reaches. Far enough ahead the
// ground goes on at `onward` past the last segment.
Flight Fly(const TrackLayout& t, const Jump& j, float speed, float onward)
{
    constexpr float kFall = 36.0f, kPush = 44.0f, kStep = 0.02f, kAirborneAbove = 2.5f;
    // It leaves along the ground it rode up to the lip, as its springs and its turn toward the ground let
    // it follow: about the mean slope of the last stretch before the lip.
    constexpr float kFollow = 30.0f;
    const float a = std::atan((j.lipY - t.HeightAt(j.lipZ - kFollow)) / kFollow);
    float vz = speed * std::cos(a), vy = speed * std::sin(a);
    float z = j.lipZ, y = j.lipY + 0.01f;
    const float endZ = t.segments.empty() ? z : t.segments.back().z1;
    auto ground = [&](float at) { return at <= endZ ? t.HeightAt(at) : t.HeightAt(endZ) + onward * (at - endZ); };
    float air = 0;
    for (float time = kStep; time < 20.0f; time += kStep) {
        vy -= kFall * kStep;
        vz += kPush * kStep;
        const float v = std::sqrt(vz * vz + vy * vy);
        if (v > speed) {
            vz *= speed / v;
            vy *= speed / v;
        }
        z += vz * kStep;
        y += vy * kStep;
        const float above = y - ground(z);
        if (above <= 0)
            return {air, z};
        if (above > kAirborneAbove)
            air += kStep;
    }
    return {air, z};
}

class LayoutBuilder {
public:
    LayoutBuilder(TrackLayout& layout, float runGrade, float runStretch) : t(layout), grade(runGrade), stretch(runStretch) {}

    // Plain runs laid down between the take-offs (the gate and closing runs aside), before stretching.
    float spacing = 0;

    // `finishRun` lengthens the last stage's closing run.
    void Build(const CourseDesign& design, float finishRun)
    {
        t.segments.clear();
        t.jumps.clear();
        spacing = 0;
        z = y = 0;
        clearZ = 0;
        boostFromZ = 1e9f;
        // Plain runs end where the plan says, counted apart from the segments' own sums.
        double plan = kFirstStageZ;
        RunTo(static_cast<float>(plan), 0);
        for (int k = 0; k < 10; ++k) {
            t.stageStartZ[static_cast<size_t>(k)] = k == 0 ? kFirstStageZ : z + kStartOffset;
            plan += design.gateRun;
            RunTo(static_cast<float>(plan), k);
            const float grow = 1.0f + design.growth * static_cast<float>(k) / 9.0f;
            const auto slot = static_cast<size_t>(design.order[static_cast<size_t>(k)]);
            for (const Feature& f : design.patterns[slot % design.patterns.size()].features) {
                spacing += f.runBefore;
                plan += static_cast<double>(f.runBefore * stretch);
                RunTo(static_cast<float>(plan), k);
                if (f.kind != Feature::Kind::Drop && f.kind != Feature::Kind::Steps)
                    RunTo(clearZ, k);
                // Humps are for race speed: met faster, every one is a kicker.
                while (f.kind == Feature::Kind::Rollers && Boosted(z))
                    Run(20, k);
                const size_t before = t.jumps.size();
                Shape(f, grow, k);
                for (size_t i = before; i < t.jumps.size(); ++i)
                    Cleared(t.jumps[i]);
                plan = z;
            }
            plan += design.closingRun + (k == 9 ? finishRun : 0.0f);
            RunTo(static_cast<float>(plan), k);
            t.stageEndZ[static_cast<size_t>(k)] = z;
        }
        // The finish, then a level run-out where the thrown riders come to rest.
        Add(ProfileSegment::Kind::Flat, kTrackEndZ - z - 200, kRunOutGrade * (kTrackEndZ - z - 200), 9);
        Add(ProfileSegment::Kind::Flat, 200, 10, 9);
    }

private:
    // No ramp may rise where a rider flying off the last take-off comes down: met at speed, a rising face
    // lets the body through. After a flight long enough for the landing boost a rider gathers speed toward
    // the raised limit for the boost's three seconds, and flies farther off what it meets meanwhile.
    float SpeedAt(float at) const
    {
        if (at < boostFromZ)
            return kRaceSpeed;
        // Distance covered t seconds after the landing, gaining kGain a second up to the raised limit.
        const float rise = (kBoostedSpeed - kRaceSpeed) / kGain;
        const float d = at - boostFromZ;
        const float dRise = kRaceSpeed * rise + 0.5f * kGain * rise * rise;
        float time = d < dRise ? (-kRaceSpeed + std::sqrt(kRaceSpeed * kRaceSpeed + 2.0f * kGain * d)) / kGain
                               : rise + (d - dRise) / kBoostedSpeed;
        return time > kBoostTime ? kRaceSpeed : std::min(kBoostedSpeed, kRaceSpeed + kGain * time);
    }

    void Cleared(Jump& j)
    {
        j.speed = SpeedAt(j.lipZ);
        const Flight f = Fly(t, j, j.speed, grade);
        clearZ = std::max(clearZ, f.touchdownZ + kLandingRoom);
        if (f.time > kBoostAfter)
            boostFromZ = f.touchdownZ;
    }

    bool Boosted(float at) const { return SpeedAt(at) > kRaceSpeed + 1.0f; }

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
        rampZ = z;
        float rise = 0;
        for (int i = 1; i <= pieces; ++i) {
            float dy = Tan(angle * static_cast<float>(i) / static_cast<float>(pieces)) * length / pieces;
            Add(ProfileSegment::Kind::Ramp, length / pieces, dy, stage);
            rise += dy;
        }
        return rise;
    }

    void Mark(Jump::Kind kind, float angle, float faceDrop, int stage)
    {
        t.jumps.push_back({kind, stage, z, y, rampZ, angle, faceDrop, kRaceSpeed});
    }

    void Lip(Jump::Kind kind, float angle, float faceDz, float faceDrop, int stage)
    {
        Mark(kind, angle, faceDrop, stage);
        Add(ProfileSegment::Kind::Lip, faceDz, -faceDrop, stage);
    }

    void Landing(std::initializer_list<std::pair<float, float>> parts, int stage)
    {
        // The pairs are length and downward steepness, hence the minus: the big kicker's 700 at
        // 0.25 falls 175.
        for (auto [length, g] : parts)
            Add(ProfileSegment::Kind::Landing, length, -g * length, stage);
    }

    void Shape(const Feature& f, float grow, int stage)
    {
        const float angle = std::min(kSteepestRamp, f.size * grow);
        const float height = f.size * grow;
        switch (f.kind) {
        case Feature::Kind::Hop: {
            float rise = Ramp(30, angle, 2, stage);
            Lip(Jump::Kind::Hop, angle, 1, rise + 1, stage);
            Landing({{60, 0.12f}}, stage);
            break;
        }
        case Feature::Kind::Kicker: {
            float rise = Ramp(60, angle, 3, stage);
            Lip(Jump::Kind::Kicker, angle, 2, rise + 3, stage);
            Landing({{f.span > 0 ? f.span : 420.0f, 0.12f}, {80, 0.06f}}, stage);
            break;
        }
        case Feature::Kind::Drop:
            rampZ = z;
            Lip(Jump::Kind::Drop, 0, 2, height, stage);
            Landing({{380, 0.15f}, {80, 0.07f}}, stage);
            break;
        case Feature::Kind::BigKicker: {
            float rise = Ramp(100, angle, 4, stage);
            Lip(Jump::Kind::BigKicker, angle, 3, rise + 10, stage);
            Landing({{700, 0.25f}, {160, 0.12f}, {80, 0.06f}}, stage);
            break;
        }
        case Feature::Kind::Launch: {
            float rise = Ramp(150, angle, 5, stage);
            Lip(Jump::Kind::Launch, angle, 3, rise + 24, stage);
            Landing({{f.span > 0 ? f.span : 800.0f, 0.34f}, {220, 0.15f}, {100, 0.06f}}, stage);
            break;
        }
        case Feature::Kind::Rollers: {
            const float quarter = 0.25f * (f.span > 0 ? f.span : 90.0f);
            for (int i = 0; i < f.count; ++i) {
                rampZ = z;
                Add(ProfileSegment::Kind::Ramp, quarter, 0.7f * height, stage);
                Add(ProfileSegment::Kind::Ramp, quarter, 0.3f * height, stage);
                Mark(Jump::Kind::Roller, std::atan(0.3f * height / quarter) * 57.29578f, 0, stage);
                Add(ProfileSegment::Kind::Landing, quarter, -0.3f * height, stage);
                Add(ProfileSegment::Kind::Landing, quarter, -0.7f * height, stage);
            }
            break;
        }
        case Feature::Kind::TableTop: {
            float rise = Ramp(60, angle, 3, stage);
            Mark(Jump::Kind::TableTop, angle, 0, stage);
            Add(ProfileSegment::Kind::Table, f.span > 0 ? f.span : 180.0f, 0, stage);
            Landing({{(rise + 6) / 0.3f, 0.3f}, {80, 0.06f}}, stage);
            break;
        }
        case Feature::Kind::Steps: {
            const float tread = f.span > 0 ? f.span : 160.0f;
            for (int i = 0; i < f.count; ++i) {
                rampZ = z;
                Lip(Jump::Kind::Drop, 0, 2, height, stage);
                Landing({{tread, 0.08f}}, stage);
            }
            break;
        }
        }
    }

    TrackLayout& t;
    float grade;
    float stretch;
    float z = 0, y = 0;
    float rampZ = 0;
    float clearZ = 0;         // where the next rising ground may begin
    float boostFromZ = 1e9f;  // the landing that raised the riders' speed limit last
};

// Moves a piece boundary onto plain running ground, at least `margin` from any take-off.
float OntoRunningGround(const TrackLayout& t, float target, float margin)
{
    float best = target, bestDist = 1e9f;
    for (const auto& s : t.segments) {
        if (s.kind != ProfileSegment::Kind::Run || s.length() < 2 * margin + 2)
            continue;
        float z = std::clamp(std::round(target), std::ceil(s.z0 + margin), std::floor(s.z1 - margin));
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
    auto lay = [&](const ProfileSegment& s) {
        int count = std::min(10, static_cast<int>((s.length() - 140) / 26));
        float z0 = s.z0 + 70;
        auto [x0, x1] = kLanes[static_cast<size_t>(line % static_cast<int>(kLanes.size()))];
        t.coinLines.push_back({{x0, z0}, {x1, z0 + 26.0f * static_cast<float>(count - 1)}, count});
        ++line;
    };
    std::array<int, 10> perStage{};
    for (const auto& s : t.segments) {
        if (s.kind != ProfileSegment::Kind::Run || s.length() < 260 || s.z0 < 100)
            continue;
        lay(s);
        if (s.stage >= 0 && s.stage < 10)
            ++perStage[static_cast<size_t>(s.stage)];
    }
    // A stage packed too tight for two lines on its plain runs gets them down its longest landing.
    for (int stage = 0; stage < 10; ++stage) {
        if (perStage[static_cast<size_t>(stage)] >= 2)
            continue;
        const ProfileSegment* longest = nullptr;
        for (const auto& s : t.segments)
            if (s.stage == stage && s.kind == ProfileSegment::Kind::Landing && s.length() >= 300 &&
                (!longest || s.length() > longest->length()))
                longest = &s;
        if (longest)
            lay(*longest);
    }
    std::sort(t.coinLines.begin(), t.coinLines.end(), [](const CoinLine& a, const CoinLine& b) { return a.from.y < b.from.y; });
}

// The storm: over the plain run-in to the tallest take-off of its stage that has room for it.
void PlaceNoAirZone(TrackLayout& t, int stage)
{
    const Jump* best = nullptr;
    for (const Jump& j : t.jumps) {
        if (j.stage != stage || j.lipAngle <= 0 || j.kind == Jump::Kind::Roller)
            continue;
        const ProfileSegment* run = t.SegmentAt(j.rampZ - 200.0f);
        if (!run || run->kind != ProfileSegment::Kind::Run || run->z1 < j.rampZ - 1.0f)
            continue;
        if (!best || j.lipAngle > best->lipAngle)
            best = &j;
    }
    if (!best)
        return;
    t.noAirZoneZ0 = best->rampZ - 200.0f;
    t.noAirZoneZ1 = best->rampZ - 140.0f;
}

TrackLayout BuildLayout(const CourseDesign& design)
{
    TrackLayout t;
    // The plain runs take whatever length the take-offs leave before the finish, and their grade whatever
    // descent: a design laid out to length keeps its runs as they are.
    auto finishAt = [&](float stretch, float grade) {
        LayoutBuilder(t, grade, stretch).Build(design, 0.0f);
        return t.stageEndZ[9];
    };
    // The descent the take-offs leave, measured on level runs.
    auto gradeFor = [&](float stretch) {
        LayoutBuilder(t, 0.0f, stretch).Build(design, 0.0f);
        float runLength = 0;
        for (const auto& s : t.segments)
            if (s.kind == ProfileSegment::Kind::Run)
                runLength += s.length();
        return (kTargetEndY - t.segments.back().y1) / runLength;
    };
    float stretch = 1.0f;
    float grade = gradeFor(stretch);
    if (std::abs(finishAt(stretch, grade) - kFinishZ) > 0.01f) {
        for (int round = 0; round < 2; ++round) {
            // The finish moves (nearly) steadily with the stretch: halve the range until it is in its
            // place, from short of it, so what is left only lengthens the last stage's closing run.
            float low = 0.05f, high = 4.0f;
            for (int i = 0; i < 14; ++i) {
                const float mid = 0.5f * (low + high);
                (finishAt(mid, grade) > kFinishZ ? high : low) = mid;
            }
            stretch = low;
            grade = gradeFor(stretch);
        }
    }
    float leftOver = std::max(0.0f, kFinishZ - finishAt(stretch, grade));
    auto build = [&] {
        LayoutBuilder builder(t, grade, stretch);
        builder.Build(design, leftOver);
        return builder.spacing;
    };
    float spacing = build();
    // Where the room kept after the landings moves with the grade, the finish and the end come out a
    // little off their places: the last closing run and the grade take the differences.
    for (int pass = 0; pass < 8; ++pass) {
        const float early = kFinishZ - t.stageEndZ[9];
        const float high = t.segments.back().y1 - kTargetEndY;
        if (std::abs(early) < 0.05f && std::abs(high) < 0.5f)
            break;
        if (leftOver + early >= 0.0f) {
            leftOver += early;
        } else {
            stretch -= (-early - leftOver) / std::max(1.0f, spacing);
            leftOver = 0.0f;
        }
        float runLength = 0;
        for (const auto& s : t.segments)
            if (s.kind == ProfileSegment::Kind::Run)
                runLength += s.length();
        grade -= high / runLength;
        spacing = build();
    }
    t.runGrade = grade;
    t.runStretch = stretch;

    for (size_t i = 0; i < kPieceTargets.size(); ++i)
        t.pieceZ[i] = (i == 0 || i + 1 == kPieceTargets.size()) ? kPieceTargets[i]
                                                                 : OntoRunningGround(t, kPieceTargets[i], 40);
    PlaceNoAirZone(t, design.noAirStage);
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

Flight TrackLayout::FlightFrom(const Jump& jump, float speed) const { return Fly(*this, jump, speed, 0.0f); }

const TrackLayout& TrackLayoutOf(LevelType type)
{
    static std::array<std::unique_ptr<TrackLayout>, 11> layouts;
    const auto i = static_cast<int>(type);
    const auto slot = static_cast<size_t>(i >= 0 && i < 11 ? i : 0);
    if (!layouts[slot])
        layouts[slot] = std::make_unique<TrackLayout>(BuildLayout(CourseDesignOf(static_cast<LevelType>(slot))));
    return *layouts[slot];
}

} // namespace content
