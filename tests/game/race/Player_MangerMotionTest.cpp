/*
 * Checks how a rider moves and turns and what it shows at the start of a race: steering by
 * dragging, the sideways and speed limits, alignment to a slope, starting and stopping, and the
 * choice of character. The motion cases put the body where one behaviour acts by itself, run whole
 * frames and then read the transform or velocity. Pointer events are only queued, so a press or
 * drag needs a later frame before the rider responds.
 */
#include "game/race/RaceFixture.h"

#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"

#include <cmath>

namespace {

using racetest::RaceFixture;

class Motion : public RaceFixture {
protected:
    // The player alone on a slope of that many degrees, its first frame run, not yet started.
    Player_Manger& StandOnSlope(float degrees)
    {
        Begin();
        MakeGround(degrees);
        MakeServices();
        // Order matters: the race controller takes its competitors from riders and its parent from
        // ridersParent, so both must be filled before MakeGameManager. Nothing wakes until End.
        ridersParent = &engine.CreateGameObject("Riders");
        Player_Manger& player = MakeRider(&ridersParent->transform(), "Player");
        MakeGameManager(player);
        End();
        FirstFrameWithoutCountdown();
        return player;
    }
};

// Calls the rider's alignment every frame, as the rider does while a wheel touches the ground.
class AlignEveryFrame final : public engine::Behaviour {
public:
    Player_Manger* rider = nullptr;
    void Update() override { rider->AlignToGround(); }
};

// Steering: kinematic rider held in the air, where nothing but the steering turns its heading.
class Steering : public RaceFixture {
protected:
    Player_Manger& SetUpRunningInTheAir()
    {
        Player_Manger& player = BuildRace();
        FirstFrameWithoutCountdown();
        player.StartRunning();
        // Set after StartRunning, which makes the body dynamic. At a height of 80 the ground ray,
        // 8 long, finds nothing, so alignment to the ground cannot add to the heading.
        player.m_Rigidbody->isKinematic = true;
        player.transform().SetPosition({0, 80, 0});
        Frames(2);
        return player;
    }
};

struct DragCase {
    float dragFraction; // of the screen width, positive to the right
    // Degrees from 0 to 360, so a left turn of 45 reads as 315.
    float expectedYaw;
};

class SteeringDrag : public Steering, public testing::WithParamInterface<DragCase> {};

TEST_P(SteeringDrag, TurnsBySensitivityTimesTheFractionOfTheScreenDragged)
{
    const DragCase c = GetParam();
    Player_Manger& player = SetUpRunningInTheAir();
    const float width = player.screenWidth;
    ASSERT_EQ(width, static_cast<float>(engine::Screen::width()));
    // Pressing at mid-screen leaves half a width on either side, enough for the longest drag both
    // ways.
    Pointer(engine::PointerEvent::Type::Down, 0.5f * width, 500);
    Frames(1);
    EXPECT_EQ(player.h, 0.5f * width);
    // With rotateSensitivity at 90, a quarter of the width turns 22.5 degrees and -0.125 turns
    // -11.25, read as 348.75. The 20 pixels in y must have no effect.
    Pointer(engine::PointerEvent::Type::Move, (0.5f + c.dragFraction) * width, 520);
    Frames(1);
    EXPECT_NEAR(player.transform().eulerAngles().y, c.expectedYaw, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Drags, SteeringDrag,
                         testing::Values(DragCase{-0.5f, 315.0f}, DragCase{0.5f, 45.0f}, DragCase{0.25f, 22.5f},
                                         DragCase{-0.125f, 348.75f}));

TEST_F(Steering, ANewPressTurnsFromTheHeadingItStartsAt)
{
    Player_Manger& player = SetUpRunningInTheAir();
    const float width = player.screenWidth;
    Pointer(engine::PointerEvent::Type::Down, 100, 500);
    Frames(1);
    Pointer(engine::PointerEvent::Type::Move, 100 + 0.5f * width, 500);
    Frames(1);
    Pointer(engine::PointerEvent::Type::Up, 100 + 0.5f * width, 500);
    Frames(1);
    EXPECT_NEAR(player.transform().eulerAngles().y, 45.0f, 1e-2f);
    // The press stores the present heading in pos, and the drag is measured from the new x of 300:
    // 45 + 0.25 * 90 = 67.5.
    Pointer(engine::PointerEvent::Type::Down, 300, 500);
    Frames(1);
    Pointer(engine::PointerEvent::Type::Move, 300 + 0.25f * width, 500);
    Frames(1);
    // The levelling in the air nudges the heading by about a hundredth of a degree between the presses.
    EXPECT_NEAR(player.pos.y, 45.0f, 2e-2f);
    EXPECT_NEAR(player.transform().eulerAngles().y, 67.5f, 2e-2f);
}

TEST_F(Steering, ABotIsNotSteeredByTouch)
{
    Player_Manger& player = BuildRace(LevelType::greenLevel, {{false, {30, 0, 0}, false}});
    (void)player;
    Player_Manger& bot = *riders[1];
    FirstFrameWithoutCountdown();
    bot.StartRunning();
    bot.m_Rigidbody->isKinematic = true;
    bot.transform().SetPosition({30, 80, 0});
    // A drag of 300 pixels, which would turn a running player, must leave the bot's heading alone.
    Pointer(engine::PointerEvent::Type::Down, 100, 500);
    Pointer(engine::PointerEvent::Type::Move, 400, 500);
    Frames(3);
    EXPECT_NEAR(bot.transform().eulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(Motion, TheSidewaysPositionIsClampedInTheSameFrameEvenBeforeTheStart)
{
    struct Case {
        float x, expected;
    };
    Player_Manger& player = BuildRace();
    FirstFrameWithoutCountdown();
    // Kinematic, so that nothing but the clamp moves the rider and its position can be compared
    // exactly.
    player.m_Rigidbody->isKinematic = true;
    for (const Case& c : {Case{500, 487.4f}, Case{-600, -487.4f}, Case{300, 300}, Case{487.4f, 487.4f}}) {
        player.transform().SetPosition({c.x, 80, 1234});
        Frames(1);
        EXPECT_EQ(player.transform().position().x, c.expected);
        EXPECT_EQ(player.transform().position().y, 80.0f);
        EXPECT_EQ(player.transform().position().z, 1234.0f);
    }
    EXPECT_FALSE(player.canRun);
}

TEST_F(Motion, TheSpeedIsClampedKeepingItsDirection)
{
    Player_Manger& player = BuildRace();
    FirstFrameWithoutCountdown();
    player.m_Rigidbody->useGravity = false;
    player.transform().SetPosition({0, 300, 0});
    // A speed of 500 in the proportion 3 : 4, so the limit of 150 should leave (90, 0, 120).
    player.m_Rigidbody->SetVelocity({300, 0, 400});
    Frames(1);
    const engine::Vector3 v = player.m_Rigidbody->velocity();
    EXPECT_NEAR(v.magnitude(), 150.0f, 1e-2f);
    EXPECT_NEAR(v.x / v.magnitude(), 0.6f, 1e-4f);
    EXPECT_NEAR(v.z / v.magnitude(), 0.8f, 1e-4f);
}

TEST_F(Motion, AlignmentTurnsAStandingRiderToTheSlopeKeepingItsHeading)
{
    Player_Manger& player = StandOnSlope(20.0f);
    player.m_Rigidbody->isKinematic = true;
    // Five units above a slope through the origin is within the ray's reach of 8, so the aligner
    // finds the ground.
    player.transform().SetPositionAndRotation({0, 5, 0}, engine::Quaternion::Euler(0, 0, 0));
    engine::GameObject& aligner = engine.CreateGameObject("Aligner");
    aligner.AddComponent<AlignEveryFrame>().rider = &player;
    Seconds(2.0);
    EXPECT_FALSE(player.canRun);
    const engine::Vector3 normal = engine::Quaternion::Euler(20, 0, 0) * engine::Vector3::up();
    EXPECT_LT(engine::Vector3::Angle(player.transform().up(), normal), 0.5f);
    EXPECT_NEAR(player.transform().eulerAngles().y, 0.0f, 1e-3f);

    // Out of reach of the ground ray nothing turns.
    player.transform().SetPositionAndRotation({0, 100, 0}, engine::Quaternion::identity());
    Frames(1);
    EXPECT_EQ(player.transform().rotation(), engine::Quaternion::identity());
}

TEST_F(Motion, AStandingRiderOnItsWheelsAlignsItselfToTheSlope)
{
    // No helper this time: the rider's own frame aligns it because its wheel contacts touch the slope.
    Player_Manger& player = StandOnSlope(20.0f);
    Seconds(3.0);
    EXPECT_FALSE(player.canRun);
    ASSERT_TRUE(player.wheels[0]->isGrounded() || player.wheels[1]->isGrounded());
    const engine::Vector3 normal = engine::Quaternion::Euler(20, 0, 0) * engine::Vector3::up();
    EXPECT_LT(engine::Vector3::Angle(player.transform().up(), normal), 1.0f);
    // DeltaAngle wraps around the circle, so a heading of 359.9 counts as 0.1 away from 0.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(player.transform().eulerAngles().y, 0.0f), 0.0f, 0.5f);
}

TEST_F(Motion, StartingMakesTheBodyDynamicAndStoppingEndsTheSpeedLines)
{
    Player_Manger& player = BuildRace();
    FirstFrameWithoutCountdown();
    // Starts from the opposite state, so the check below proves that StartRunning itself clears
    // the flag.
    player.m_Rigidbody->isKinematic = true;
    player.StartRunning();
    EXPECT_TRUE(player.canRun);
    EXPECT_FALSE(player.m_Rigidbody->isKinematic);
    EXPECT_TRUE(player.speedParticles->isPlaying());
    EXPECT_TRUE(player.myAnimator->GetTrigger("GameStarted"));
    player.StopRunning();
    EXPECT_FALSE(player.canRun);
    EXPECT_FALSE(player.speedParticles->isPlaying());
}

TEST_F(Motion, TheFirstVisitStoresCharacterZeroAndShowsIt)
{
    Player_Manger& player = BuildRace();
    // No frame has run yet: the character is chosen, and the key written, while the scene wakes at
    // the end of the batch.
    EXPECT_TRUE(store->HasKey("ActiveCharaterIndex"));
    EXPECT_EQ(player.characterIndex, 0);
    EXPECT_TRUE(player.characters[0]->activeSelf());
    EXPECT_FALSE(player.characters[1]->activeSelf());
    EXPECT_EQ(player.ragdollManager.get(), player.characters[0]->GetComponent<RagdollManager>());
}

TEST_F(Motion, TheStoredCharacterIsShownAndItsAnimatorUsed)
{
    // Has to be stored before BuildRace, by whose end the choice is already made.
    store->SetInt("ActiveCharaterIndex", 1);
    Player_Manger& player = BuildRace();
    Frames(1);
    EXPECT_EQ(player.characterIndex, 1);
    EXPECT_FALSE(player.characters[0]->activeSelf());
    EXPECT_TRUE(player.characters[1]->activeSelf());
    EXPECT_EQ(player.myAnimator.get(), player.characters[1]->GetComponent<engine::Animator>());
    EXPECT_EQ(player.animatorParent.get(), &player.characters[1]->transform().parent()->gameObject());
}

TEST_F(Motion, RidersDropOntoTheTrackBeforeTheirFirstFrame)
{
    Player_Manger& player = BuildRace();
    Frames(1);
    // The rider is built at y = 0 and gravity cannot raise it, so a height near 6 shows that it
    // was first placed above the track.
    EXPECT_NEAR(player.transform().position().y, 6.0f, 0.05f);
}

} // namespace
