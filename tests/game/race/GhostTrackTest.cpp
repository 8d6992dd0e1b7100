/*
 * Checks a recorded ride as bytes and in playback, and the text that shows a time difference.
 * Sample builds a track whose poses all differ, and ExpectSame compares two poses field by field.
 * The refusal test encodes one good track, spoils a single aspect of the bytes per case, and
 * expects Decode to give a reason and leave its output alone.
 */
#include "game/race/GhostRace.h"
#include "game/race/GhostTrack.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using engine::Quaternion;
using engine::Vector3;

GhostTrack Sample(int poses)
{
    GhostTrack track;
    track.planet = LevelType::snowLevel;
    track.stage = 7;
    track.character = 9;
    track.interval = 0.05f;
    // The ride ends 0.01 s after its last pose: four poses reach 0.15 s and the ride lasts 0.16 s.
    track.rideTime = 0.05f * static_cast<float>(poses - 1) + 0.01f;
    for (int i = 0; i < poses; ++i) {
        const float f = static_cast<float>(i);
        GhostPose pose;
        pose.bicyclePosition = {f * 0.5f, -f * 2.0f, 150.0f + f * 7.0f};
        pose.bicycleRotation = Quaternion::Euler(f * 3.0f, f * 1.5f, -f);
        pose.riderPosition = pose.bicyclePosition + Vector3(0, 1.6f, -0.75f);
        pose.riderRotation = Quaternion::Euler(-f * 9.0f, f * 1.5f, 0);
        // Poses 0, 3, 6 and so on have the flag off and the others have it on, so both values pass
        // through the bytes.
        pose.pedalling = i % 3 != 0;
        track.poses.push_back(pose);
    }
    return track;
}

void ExpectSame(const GhostPose& a, const GhostPose& b)
{
    // How strict each comparison is depends on the type's own ==. A field added to GhostPose is
    // covered only once it is listed here.
    EXPECT_EQ(a.bicyclePosition, b.bicyclePosition);
    EXPECT_EQ(a.bicycleRotation, b.bicycleRotation);
    EXPECT_EQ(a.riderPosition, b.riderPosition);
    EXPECT_EQ(a.riderRotation, b.riderRotation);
    EXPECT_EQ(a.pedalling, b.pedalling);
}

TEST(GhostTrack, ComesBackFromItsBytesExactly)
{
    const GhostTrack track = Sample(200);
    GhostTrack back;
    std::string why;
    ASSERT_TRUE(GhostTrack::Decode(track.Encode(), back, why)) << why;
    EXPECT_EQ(back.planet, LevelType::snowLevel);
    EXPECT_EQ(back.stage, 7);
    EXPECT_EQ(back.character, 9);
    EXPECT_EQ(back.interval, track.interval);
    EXPECT_EQ(back.rideTime, track.rideTime);
    // Must hold before the loop, which indexes both lists by the original's size.
    ASSERT_EQ(back.poses.size(), track.poses.size());
    for (std::size_t i = 0; i < track.poses.size(); ++i)
        ExpectSame(back.poses[i], track.poses[i]);
}

TEST(GhostTrack, PlaysBetweenItsPosesAndHoldsTheEnds)
{
    const GhostTrack track = Sample(4);
    // Times before the start give the first pose and times past the end the last one, with no
    // extrapolation.
    ExpectSame(track.PoseAt(-1.0f), track.poses[0]);
    ExpectSame(track.PoseAt(0.0f), track.poses[0]);
    ExpectSame(track.PoseAt(0.1f), track.poses[2]);
    ExpectSame(track.PoseAt(5.0f), track.poses[3]);

    // A quarter of the way from pose 1 to pose 2.
    const GhostPose at = track.PoseAt(0.0625f);
    // 0.0625 / 0.05 is 1.25, so the pose lies a quarter past pose 1. The bicycle's z goes from 157
    // to 164 there, which gives 158.75.
    const GhostPose& a = track.poses[1];
    const GhostPose& b = track.poses[2];
    EXPECT_NEAR(at.bicyclePosition.z, a.bicyclePosition.z + 0.25f * (b.bicyclePosition.z - a.bicyclePosition.z), 1e-4f);
    EXPECT_NEAR(at.riderPosition.y, a.riderPosition.y + 0.25f * (b.riderPosition.y - a.riderPosition.y), 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(a.riderRotation, at.riderRotation), 0.25f * Quaternion::Angle(a.riderRotation, b.riderRotation),
                0.05f);
    EXPECT_NEAR(Quaternion::Angle(at.bicycleRotation, b.bicycleRotation),
                0.75f * Quaternion::Angle(a.bicycleRotation, b.bicycleRotation), 0.05f);
    EXPECT_EQ(at.pedalling, a.pedalling) << "the nearer pose's legs";
}

TEST(GhostTrack, BytesThatAreNoRideAreRefused)
{
    const std::string good = Sample(30).Encode();
    // Takes the bytes by value, so good stays whole for the next case, and overwrites four of them
    // with the lowest byte first.
    auto at = [](std::string bytes, std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
        return bytes;
    };
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const std::uint32_t nan = bits(std::numeric_limits<float>::quiet_NaN());
    // The head is seven fields of 4 bytes: format, planet, stage, character, interval, ride time
    // and pose count, at offsets 0 to 24.
    const std::size_t firstPose = 28;
    // Thirty poses 0.05 s apart span 1.45 s. Sample's overhang of 0.01 s is allowed, but a ride of
    // 1.51 s is more than a whole interval past the last pose. The count of 31 is refused because
    // the bytes hold only 30.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut in the head", good.substr(0, 20)},
        {"cut in a pose", good.substr(0, good.size() - 3)},
        {"a byte too many", good + "x"},
        {"another format", at(good, 0, 2)},
        {"planet past the last", at(good, 4, 11)},
        {"negative planet", at(good, 4, 0xffffffffu)},
        {"stage 10", at(good, 8, 10)},
        {"character 11", at(good, 12, 11)},
        {"no interval", at(good, 16, bits(0.0f))},
        {"NaN ride time", at(good, 20, nan)},
        {"ride longer than its poses", at(good, 20, bits(30 * 0.05f + 0.01f))},
        {"no poses", at(good, 24, 0)},
        {"more poses than bytes", at(good, 24, 31)},
        {"NaN position", at(good, firstPose + 4, nan)},
        {"infinite rider position", at(good, firstPose + 32, bits(std::numeric_limits<float>::infinity()))},
        {"rotation not of unit length", at(good, firstPose + 24, bits(3.0f))},
        {"unknown flag", [&] {
             std::string b = good;
             // Sets one byte directly, since the helper above would also zero the three after it.
             b[firstPose + 56] = 4;
             return b;
         }()},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        GhostTrack track;
        // A value that none of the byte strings carries as its stage, so a Decode that filled in
        // the track before refusing would show.
        track.stage = 3;
        std::string why;
        EXPECT_FALSE(GhostTrack::Decode(bytes, track, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(track.stage, 3) << "the track is left as it was";
    }
}

TEST(GhostRace, TheDifferenceReadsWithASignAndOneDecimal)
{
    // The sign is taken before rounding, so -0.04 keeps its minus as "-0.0 s". -61.25 is an exact
    // tie in binary and goes to the even digit, "-61.2 s".
    const std::pair<float, const char*> cases[] = {
        {-1.4f, "-1.4 s"}, {0.8f, "+0.8 s"}, {0.0f, "+0.0 s"}, {-0.04f, "-0.0 s"},
        {12.349f, "+12.3 s"}, {-61.25f, "-61.2 s"}, {0.96f, "+1.0 s"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(GhostRace::DifferenceText(seconds), text) << seconds;
}

} // namespace
