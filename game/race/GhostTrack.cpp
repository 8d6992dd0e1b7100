/*
 * Plays a recorded ride back at any moment and turns it into a flat byte string and back. PoseAt
 * finds the two stored poses around a time and hands them to Between for blending. Encode writes a
 * fixed-size head and then equal-sized poses through PutU32 and PutFloat, and Decode reads the
 * same fields in the same order through Reader. Decode distrusts its input: it checks length,
 * format, ranges and every pose before the caller's track is touched. A change to the field order
 * or sizes has to be made in Encode, Decode and the size constants together.
 */
#include "game/race/GhostTrack.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Version, planet, stage, character, interval, ride time, pose count; then per pose the bicycle's
// position and rotation, the rider's, and a flags byte. Little-endian throughout.
constexpr std::uint32_t kFormat = 1;
// Seven four-byte fields, 28 bytes.
constexpr std::size_t kHeadBytes = 7 * 4;
constexpr std::size_t kPoseFloats = 14;
// 14 floats and the flags byte make 57 bytes, so a track of 3 poses takes 28 + 3 × 57 = 199 bytes.
constexpr std::size_t kPoseBytes = kPoseFloats * 4 + 1;
constexpr std::uint8_t kPedalling = 1;
// Ten minutes of poses at the finest rate kept: far past any stage's ride.
constexpr std::size_t kMaxPoses = 60 * 10 * 100;

void PutU32(std::string& out, std::uint32_t n)
{
    // Shifting the value, rather than copying its memory, gives the same bytes on any host:
    // 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xff);
}

void PutFloat(std::string& out, float f) { PutU32(out, std::bit_cast<std::uint32_t>(f)); }

// Walks the bytes front to back without any bounds check, so Decode must compare sizes before it
// reads. It keeps a reference, so the string has to outlive it.
class Reader {
public:
    explicit Reader(const std::string& bytes) : data(bytes) {}
    std::uint32_t U32()
    {
        std::uint32_t n = 0;
        // The step through unsigned char matters where char is signed: a byte of 0x80 or more
        // would otherwise sign-extend and set all the higher bits of n.
        for (int i = 0; i < 4; ++i)
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)])) << (8 * i);
        at += 4;
        return n;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float Float() { return std::bit_cast<float>(U32()); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(data[at++]); }

private:
    const std::string& data;
    std::size_t at = 0;
};

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A stored rotation is a unit quaternion up to float rounding; anything far from one was never written.
bool Rotation(const engine::Quaternion& q)
{
    // This is the squared length, so the tolerance lets the length itself stray by about 0.0005
    // from 1.
    const float n = engine::Quaternion::Dot(q, q);
    return std::isfinite(n) && std::abs(n - 1.0f) < 1e-3f;
}

} // namespace

GhostPose GhostTrack::PoseAt(float t) const
{
    if (poses.empty())
        return {};
    // Written as a negation so that a NaN time also lands on the first pose. A single pose has no
    // neighbour to blend with.
    if (!(t > 0.0f) || poses.size() == 1)
        return poses.front();
    // With an interval of 0.05, t = 0.12 gives 2.4: pose 2 blended 0.4 of the way to pose 3.
    const float at = t / interval;
    const std::size_t last = poses.size() - 1;
    // Tested before the cast to an index, which keeps i + 1 inside the vector and keeps huge or
    // infinite values away from the conversion.
    if (at >= static_cast<float>(last))
        return poses.back();
    const auto i = static_cast<std::size_t>(at);
    const float f = at - static_cast<float>(i);
    return Between(poses[i], poses[i + 1], f);
}

GhostPose GhostTrack::Between(const GhostPose& a, const GhostPose& b, float f)
{
    GhostPose pose;
    pose.bicyclePosition = engine::Vector3::LerpUnclamped(a.bicyclePosition, b.bicyclePosition, f);
    pose.bicycleRotation = engine::Quaternion::Slerp(a.bicycleRotation, b.bicycleRotation, f);
    pose.riderPosition = engine::Vector3::LerpUnclamped(a.riderPosition, b.riderPosition, f);
    pose.riderRotation = engine::Quaternion::Slerp(a.riderRotation, b.riderRotation, f);
    // A flag cannot be blended, so it switches halfway; at exactly 0.5 it is already b's.
    pose.pedalling = f < 0.5f ? a.pedalling : b.pedalling;
    return pose;
}

std::string GhostTrack::Encode() const
{
    std::string out;
    out.reserve(kHeadBytes + poses.size() * kPoseBytes);
    PutU32(out, kFormat);
    PutU32(out, static_cast<std::uint32_t>(planet));
    PutU32(out, static_cast<std::uint32_t>(stage));
    PutU32(out, static_cast<std::uint32_t>(character));
    PutFloat(out, interval);
    PutFloat(out, rideTime);
    PutU32(out, static_cast<std::uint32_t>(poses.size()));
    for (const GhostPose& p : poses) {
        // This order is the one Decode unpacks as f[0] to f[13].
        for (float f : {p.bicyclePosition.x, p.bicyclePosition.y, p.bicyclePosition.z, p.bicycleRotation.x,
                        p.bicycleRotation.y, p.bicycleRotation.z, p.bicycleRotation.w, p.riderPosition.x,
                        p.riderPosition.y, p.riderPosition.z, p.riderRotation.x, p.riderRotation.y, p.riderRotation.z,
                        p.riderRotation.w})
            PutFloat(out, f);
        out += static_cast<char>(p.pedalling ? kPedalling : 0);
    }
    return out;
}

bool GhostTrack::Decode(const std::string& bytes, GhostTrack& track, std::string& why)
{
    // Covers the seven head reads below, which Reader does not check itself.
    if (bytes.size() < kHeadBytes) {
        why = "too short for a ghost";
        return false;
    }
    Reader in(bytes);
    // The format comes first because the meaning of all later bytes depends on it.
    if (std::uint32_t format = in.U32(); format != kFormat) {
        why = "ghost format " + std::to_string(format);
        return false;
    }
    // Filled aside and moved out at the end, so a failed Decode leaves the caller's track as it
    // was.
    GhostTrack t;
    const std::int32_t planet = in.I32();
    t.stage = in.I32();
    t.character = in.I32();
    t.interval = in.Float();
    t.rideTime = in.Float();
    // A ride of 10 s at 0.05 s needs at least 200 poses, the last of them at 9.95 s.
    const std::uint32_t count = in.U32();
    if (planet < 0 || planet > static_cast<std::int32_t>(LevelType::waterLevel) || t.stage < 0 || t.stage > 9 ||
        t.character < 0 || t.character > 10) {
        why = "planet, stage or character out of range";
        return false;
    }
    t.planet = static_cast<LevelType>(planet);
    // Poses must cover the ride: the last one no more than an interval short of the gate.
    if (!(t.interval >= 0.01f && t.interval <= 1.0f) || !(t.rideTime > 0.0f) || !std::isfinite(t.rideTime) ||
        count == 0 || count > kMaxPoses || static_cast<float>(count) * t.interval < t.rideTime) {
        // The negated comparisons above refuse NaN as well, since every comparison with it is
        // false.
        why = "timing out of range";
        return false;
    }
    // An exact match keeps all pose reads inside the bytes, and coming before the resize it stops
    // a false count from claiming memory. The count is already capped, so the product stays small.
    if (bytes.size() != kHeadBytes + static_cast<std::size_t>(count) * kPoseBytes) {
        why = "cut short or overlong";
        return false;
    }
    t.poses.resize(count);
    for (GhostPose& p : t.poses) {
        float f[kPoseFloats];
        for (float& value : f)
            value = in.Float();
        p.bicyclePosition = {f[0], f[1], f[2]};
        p.bicycleRotation = {f[3], f[4], f[5], f[6]};
        p.riderPosition = {f[7], f[8], f[9]};
        p.riderRotation = {f[10], f[11], f[12], f[13]};
        // Bits other than kPedalling are refused below, so a new flag needs a change here too.
        const std::uint8_t flags = in.Byte();
        p.pedalling = (flags & kPedalling) != 0;
        if (!Finite(p.bicyclePosition) || !Finite(p.riderPosition) || !Rotation(p.bicycleRotation) ||
            !Rotation(p.riderRotation) || (flags & ~kPedalling) != 0) {
            why = "a pose no ride can have";
            return false;
        }
    }
    track = std::move(t);
    return true;
}
