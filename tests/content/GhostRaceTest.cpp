// The player's ghost on the game's own green planet: the ride from GO to the gate kept as a pose track,
// played back in the next race, compared at the gate, and never a part of the race itself.
#include "ContentFixture.h"

#include "content/Content.h"
#include "content/race/BlobShadow.h"
#include "content/race/HudKit.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/GameManager.h"
#include "game/race/GhostRace.h"
#include "game/race/GhostStore.h"
#include "game/race/Player_Manger.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using contenttest::ContentFixture;
using engine::Quaternion;
using engine::Vector3;

GhostPose PoseOf(const Player_Manger& player)
{
    GhostPose pose;
    pose.bicyclePosition = player.mesh->transform().position();
    pose.bicycleRotation = player.mesh->transform().rotation();
    const engine::Transform& rider = player.characters[static_cast<std::size_t>(player.characterIndex)]->transform();
    pose.riderPosition = rider.position();
    pose.riderRotation = rider.rotation();
    return pose;
}

// One frame of a ride as the test saw it.
struct Seen {
    float t; // seconds of game time since GO
    GhostPose pose;
};

class GhostRaceTest : public ContentFixture {
protected:
    void Load(bool autopilot = true, bool crash = false, int stage = 0)
    {
        store->SetInt("GreenCurrentCheckPoint", stage);
        engine::Random::InitState(7);
        // As a result screen leaves it when it loads the race again.
        engine::Time::SetTimeScale(1.0f);
        engine::Time::SetFixedDeltaTime(0.02f);
        content::RaceOptions options;
        options.autopilot = autopilot;
        options.autopilotCrash = crash;
        engine.scenes().SetBuildList(content::RaceBuildList(options));
        ASSERT_TRUE(engine.scenes().LoadScene(2));
        Frames(1);
        ASSERT_TRUE(FindRace());
    }
    // The race of the scene now loaded; a scene loaded again starts a fresh ride.
    bool FindRace()
    {
        race = engine.FindObjectOfType<GhostRace>();
        player = race && GameManager::instance ? GameManager::instance->player->GetComponent<Player_Manger>() : nullptr;
        seen.clear();
        goTime = -1.0f;
        return race && player;
    }
    // Frames until the ride ends at the gate (or the bound runs out), noting the player's poses.
    void RideToTheGate(float boundSeconds = 90.0f)
    {
        const double until = engine.clockTime() + boundSeconds;
        while ((!race || !race->finished()) && engine.clockTime() < until) {
            Frames(1);
            if (!race && !FindRace())
                continue;
            if (goTime < 0.0f && player->canRun)
                goTime = engine::Time::time();
            if (goTime >= 0.0f && !race->finished())
                seen.push_back({engine::Time::time() - goTime, PoseOf(*player)});
        }
        ASSERT_TRUE(race && race->finished()) << "no gate within " << boundSeconds << " s";
    }
    void RealSeconds(double s)
    {
        const double until = engine.clockUnscaledTime() + s;
        while (engine.clockUnscaledTime() < until)
            Frames(1);
    }
    engine::GameObject& Ghost() { return *race->ghost; }
    engine::Text& Difference() { return *race->timeDifference; }
    std::optional<GhostTrack> Kept() { return GhostStore::Of(engine).Find(LevelType::greenLevel, 0); }
    // A ride of stage 0 that took `seconds`, standing still at the start.
    GhostTrack Planted(float seconds)
    {
        GhostTrack track;
        track.planet = LevelType::greenLevel;
        track.stage = 0;
        track.character = 4;
        track.rideTime = seconds;
        track.poses.resize(static_cast<std::size_t>(std::ceil(seconds / track.interval)) + 1);
        for (GhostPose& pose : track.poses)
            pose.bicyclePosition = pose.riderPosition = {0, 0, 150};
        return track;
    }

    engine::Ref<GhostRace> race;
    engine::Ref<Player_Manger> player;
    std::vector<Seen> seen;
    float goTime = -1.0f;
};

TEST_F(GhostRaceTest, TheFirstRideToTheGateIsKeptPoseByPose)
{
    Load();
    EXPECT_TRUE(race->shown) << "the ghost rides unless the player switched it off";
    EXPECT_FALSE(race->rival());
    EXPECT_FALSE(Ghost().activeSelf()) << "no ghost to ride on a stage never ridden";
    RideToTheGate();
    EXPECT_FALSE(Difference().gameObject().activeInHierarchy()) << "nothing to compare with";

    auto kept = Kept();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->character, player->characterIndex);
    EXPECT_FLOAT_EQ(kept->interval, 0.05f);
    // From GO to the frame the gate was passed: the stage takes the autopilot about half a minute.
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(kept->rideTime, seen.back().t + 1.0f / 60.0f, 1e-3f);
    EXPECT_GT(kept->rideTime, 20.0f);
    EXPECT_LT(kept->rideTime, 60.0f);
    EXPECT_EQ(kept->poses.size(), static_cast<std::size_t>(std::floor(kept->rideTime / 0.05f + 1e-4f)) + 1);

    // Pose k is the ride at k × 0.05 s, between the frames on either side of that moment.
    std::size_t frame = 0;
    for (std::size_t k = 0; k + 1 < kept->poses.size(); ++k) {
        const float at = static_cast<float>(k) * 0.05f;
        while (frame + 1 < seen.size() && seen[frame + 1].t < at - 1e-5f)
            ++frame;
        const Seen& a = seen[frame];
        const Seen& b = seen[std::min(frame + 1, seen.size() - 1)];
        const float f = b.t > a.t ? std::clamp((at - a.t) / (b.t - a.t), 0.0f, 1.0f) : 0.0f;
        const Vector3 expected = Vector3::LerpUnclamped(a.pose.bicyclePosition, b.pose.bicyclePosition, f);
        ASSERT_LT(Vector3::Distance(kept->poses[k].bicyclePosition, expected), 0.01f) << "pose " << k;
        const Vector3 rider = Vector3::LerpUnclamped(a.pose.riderPosition, b.pose.riderPosition, f);
        ASSERT_LT(Vector3::Distance(kept->poses[k].riderPosition, rider), 0.01f) << "pose " << k;
        ASSERT_LT(Quaternion::Angle(kept->poses[k].riderRotation, a.pose.riderRotation),
                  Quaternion::Angle(a.pose.riderRotation, b.pose.riderRotation) + 0.01f)
            << "pose " << k;
    }
    EXPECT_EQ(kept->poses.front().bicyclePosition, seen.front().pose.bicyclePosition) << "the first pose is GO";
    EXPECT_GT(kept->poses.back().bicyclePosition.z, 4000.0f) << "the last pose is at the gate";
}

TEST_F(GhostRaceTest, TheLastStageIsTimedToTheFinish)
{
    Load(true, false, 9);
    RideToTheGate();
    EXPECT_TRUE(GameManager::instance->isGameEnded);
    auto kept = GhostStore::Of(engine).Find(LevelType::greenLevel, 9);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->rideTime, seen.back().t + 1.0f / 60.0f, 1e-3f);
    EXPECT_FALSE(GhostStore::Of(engine).Find(LevelType::greenLevel, 0));
}

TEST_F(GhostRaceTest, TheNextRaceRidesTheKeptLineAndTouchesNothingOfTheRace)
{
    Load();
    RideToTheGate();
    const std::vector<Seen> first = seen;
    const GhostTrack kept = *Kept();

    Load();
    ASSERT_TRUE(race->rival());
    // The ghost is nothing but drawn meshes: no body, collider, wheel, trigger or shadow.
    EXPECT_TRUE(Ghost().GetComponentsInChildren<engine::Collider>(true).empty());
    EXPECT_TRUE(Ghost().GetComponentsInChildren<engine::Rigidbody>(true).empty());
    EXPECT_TRUE(Ghost().GetComponentsInChildren<engine::WheelCollider>(true).empty());
    EXPECT_TRUE(Ghost().GetComponentsInChildren<content::BlobShadow>(true).empty());
    for (engine::MeshRenderer* renderer : Ghost().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        EXPECT_TRUE(renderer->material->transparent);
        EXPECT_LT(renderer->material->color.a, 0.7f);
        EXPECT_FALSE(renderer->castShadows);
    }
    Frames(60);
    EXPECT_FALSE(Ghost().activeSelf()) << "hidden until GO";

    // The same seed rides the same race: the player where the first ride was, the ghost on it.
    std::size_t checked = 0;
    const double until = engine.clockTime() + 90.0;
    while (!race->finished() && engine.clockTime() < until) {
        Frames(1);
        if (goTime < 0.0f && player->canRun)
            goTime = engine::Time::time();
        if (goTime < 0.0f || race->finished())
            continue;
        const float t = engine::Time::time() - goTime;
        ASSERT_LT(checked, first.size());
        ASSERT_NEAR(first[checked].t, t, 1e-4f);
        ASSERT_EQ(PoseOf(*player).bicyclePosition, first[checked].pose.bicyclePosition) << "at " << t << " s";
        ++checked;
        ASSERT_TRUE(Ghost().activeSelf());
        const GhostPose should = kept.PoseAt(t);
        ASSERT_LT(Vector3::Distance(race->ghostBicycle->position(), should.bicyclePosition), 1e-3f) << t;
        // The player moves once a physics step, the ghost smoothly between its poses: they part by no
        // more than one step's way.
        const float step = player->m_Rigidbody->velocity().magnitude() * 0.021f + 0.05f;
        ASSERT_LT(Vector3::Distance(race->ghostBicycle->position(), PoseOf(*player).bicyclePosition), step) << t;
        engine::Transform& rider = race->ghostCharacters[static_cast<std::size_t>(kept.character)]->transform();
        ASSERT_LT(Vector3::Distance(rider.position(), should.riderPosition), 1e-3f) << t;
        ASSERT_LT(Quaternion::Angle(rider.rotation(), should.riderRotation), 0.1f) << t;
    }
    ASSERT_TRUE(race->finished());
    EXPECT_EQ(checked, first.size());

    // As fast as the ghost: the comparison shows, and the ghost stays the one it was.
    EXPECT_TRUE(Difference().gameObject().activeInHierarchy());
    EXPECT_EQ(Difference().text, "+0.0 s");
    EXPECT_EQ(Kept()->Encode(), kept.Encode());
    RealSeconds(1.9);
    EXPECT_TRUE(Difference().gameObject().activeInHierarchy());
    RealSeconds(0.2);
    EXPECT_FALSE(Difference().gameObject().activeInHierarchy()) << "two seconds of real time, slow motion or not";
    Frames(3 * 60);
    EXPECT_FALSE(Ghost().activeSelf()) << "through its gate, the ghost is gone";
}

TEST_F(GhostRaceTest, AFasterRideBecomesTheGhostAndASlowerOneLeavesIt)
{
    struct Case {
        float ghostSeconds;
        bool replaced;
    };
    for (const Case& c : {Case {200.0f, true}, Case {5.0f, false}}) {
        SCOPED_TRACE(c.ghostSeconds);
        const GhostTrack planted = Planted(c.ghostSeconds);
        GhostStore::Of(engine).Keep(planted);
        Load();
        ASSERT_TRUE(race->rival());
        EXPECT_EQ(race->rival()->character, 4);
        RideToTheGate();
        const float ride = race->ride().rideTime;
        EXPECT_TRUE(Difference().gameObject().activeInHierarchy());
        EXPECT_EQ(Difference().text, GhostRace::DifferenceText(ride - c.ghostSeconds));
        EXPECT_EQ(Difference().text[0], c.replaced ? '-' : '+');
        EXPECT_EQ(Difference().color, c.replaced ? race->fasterColor : race->slowerColor);
        EXPECT_NE(race->fasterColor, race->slowerColor);
        auto kept = Kept();
        ASSERT_TRUE(kept);
        if (c.replaced) {
            EXPECT_FLOAT_EQ(kept->rideTime, ride);
            EXPECT_EQ(kept->character, player->characterIndex);
        } else {
            EXPECT_EQ(kept->Encode(), planted.Encode());
        }
    }
}

TEST_F(GhostRaceTest, AKnockedOffRideIsNotKeptEvenWhenItReachesTheGateAfterARespawn)
{
    GhostStore::Of(engine).Keep(Planted(200.0f));
    Load(false);
    Frames(4 * 60);
    ASSERT_TRUE(player->canRun);
    Frames(60);
    player->GotStruchByObstracle();
    Frames(30);
    EXPECT_FALSE(race->eligible());
    player->Respawn(player->transform().position() + Vector3(0, 10, 10));
    RealSeconds(6.0);
    ASSERT_TRUE(player->canRun) << "riding again";
    for (CheckPointHandler* gate : engine.FindObjectsOfType<CheckPointHandler>())
        if (gate->checkPointIndex == 1)
            player->ReachedCheckpoint(*gate);
    Frames(2);
    EXPECT_FALSE(race->eligible());
    EXPECT_FALSE(race->finished());
    EXPECT_FALSE(Difference().gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(Kept()->rideTime, 200.0f) << "the planted ghost stays";
}

// The autopilot rides into an obstacle on stage 0 and finds its way back through the fail screen: the
// race loaded after it (at whatever stage that is) rides a fresh ride of its own.
TEST_F(GhostRaceTest, AfterACrashTheRaceLoadedAgainRidesAFreshEligibleRide)
{
    Load(true, true);
    const engine::Ref<GhostRace> crashed = race;
    RideToTheGate(160.0f);
    ASSERT_FALSE(crashed) << "the race was loaded again";
    const int stage = race->ride().stage;
    if (stage != 0) {
        EXPECT_FALSE(GhostStore::Of(engine).Find(LevelType::greenLevel, 0)) << "the crashed ride is not kept";
    }
    auto kept = GhostStore::Of(engine).Find(LevelType::greenLevel, stage);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->rideTime, seen.back().t + 1.0f / 60.0f, 1e-3f) << "timed from the GO of its own race";
}

TEST_F(GhostRaceTest, SwitchedOffTheGhostNeitherRidesNorCompares)
{
    GhostStore::Of(engine).Keep(Planted(200.0f));
    store->SetInt("Ghost", 0);
    Load();
    EXPECT_FALSE(race->shown);
    for (int i = 0; i < 30 * 60 && !race->finished(); ++i) {
        Frames(1);
        ASSERT_FALSE(Ghost().activeSelf());
    }
    RideToTheGate();
    EXPECT_FALSE(Difference().gameObject().activeInHierarchy());
    EXPECT_LT(Kept()->rideTime, 60.0f) << "the faster ride is kept all the same";
}

TEST_F(GhostRaceTest, TheDifferenceTakesTheDisplaysFasterAndSlowerColoursOfThePlayersSet)
{
    for (bool safe : {false, true}) {
        SCOPED_TRACE(safe);
        store->SetInt("ColourBlindSafe", safe ? 1 : 0);
        Load(false);
        const auto& colours = safe ? content::hudkit::ColourBlindSafeColours() : content::hudkit::DesignedColours();
        EXPECT_EQ(race->fasterColor, colours.good);
        EXPECT_EQ(race->slowerColor, colours.bad);
    }
}

// One race of stage 0 in an engine of its own (nothing carried over from an earlier race), against the
// given ghost: every rider's place frame by frame and the random numbers drawn after it, the race itself.
struct Raced {
    std::vector<Vector3> places;
    int gateFrame = -1;
    std::optional<GhostTrack> kept;
};

Raced RaceAgainst(const std::optional<GhostTrack>& ghost, bool shown, int frames)
{
    auto prefs = engine::PrefsStore::OpenInMemory();
    engine::Engine e;
    e.SetPrefs(prefs.get());
    e.GetOrAddSystem<engine::PhysicsWorld>();
    if (ghost)
        GhostStore::Of(e).Keep(*ghost);
    prefs->SetInt("GreenCurrentCheckPoint", 0);
    if (!shown)
        prefs->SetInt("Ghost", 0);
    engine::Random::InitState(7);
    content::RaceOptions options;
    options.autopilot = true;
    e.scenes().SetBuildList(content::RaceBuildList(options));
    EXPECT_TRUE(e.scenes().LoadScene(2));
    e.RunFrames(1, contenttest::kFrame);
    engine::Ref<GhostRace> race = e.FindObjectOfType<GhostRace>();
    EXPECT_EQ(race->shown, shown);
    EXPECT_EQ(race->rival().has_value(), ghost.has_value());
    Raced raced;
    for (int i = 0; i < frames; ++i) {
        e.RunFrames(1, contenttest::kFrame);
        if (!GameManager::instance) {
            ADD_FAILURE() << "the race scene went at frame " << i;
            break;
        }
        if (raced.gateFrame < 0 && race->finished())
            raced.gateFrame = i;
        for (const auto& rider : GameManager::instance->comptitors)
            raced.places.push_back(rider ? rider->transform().position() : Vector3());
    }
    raced.places.push_back({static_cast<float>(engine::Random::NextUInt() % 1000003u), 0, 0});
    raced.kept = GhostStore::Of(e).Find(LevelType::greenLevel, 0);
    return raced;
}

TEST(GhostRaceOnItsOwn, TheRaceIsTheSameWithAGhostAndWithout)
{
    engine::Debug::SetConsoleEnabled(false);
    // Through the gate and on while the comparison shows, short of the reward pallet.
    const Raced first = RaceAgainst(std::nullopt, true, 60 * 60);
    ASSERT_GT(first.gateFrame, 0);
    ASSERT_TRUE(first.kept);
    const int frames = first.gateFrame + 90;
    const Raced without = RaceAgainst(std::nullopt, true, frames);
    // A ghost that rides another line: the first ride, a little aside and ahead.
    GhostTrack ghost = *first.kept;
    for (GhostPose& pose : ghost.poses) {
        pose.bicyclePosition += Vector3(30, 0, 40);
        pose.riderPosition += Vector3(30, 0, 40);
    }
    const Raced with = RaceAgainst(ghost, true, frames);
    const Raced hidden = RaceAgainst(ghost, false, frames);
    engine::Debug::SetConsoleEnabled(true);

    ASSERT_EQ(with.places.size(), without.places.size());
    ASSERT_EQ(hidden.places.size(), without.places.size());
    for (std::size_t i = 0; i < without.places.size(); ++i) {
        ASSERT_EQ(with.places[i], without.places[i]) << "entry " << i;
        ASSERT_EQ(hidden.places[i], without.places[i]) << "entry " << i;
    }
    EXPECT_EQ(with.gateFrame, without.gateFrame);
    EXPECT_EQ(with.kept->Encode(), ghost.Encode()) << "as fast as the ghost is not faster";
}

} // namespace
