// The player's glider and the rivals: steering, the speed limits, the ground probe, the obstacle test,
// the finish, "GameEnd", boost pads, coins and the rivals' differences.
#include "LegacyFixture.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Prefab.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/VirtualCamera.h"
#include "game/legacy/AIMovement.h"
#include "game/legacy/CoinCheck.h"
#include "game/legacy/GliderMotion.h"
#include "game/legacy/PlayerMovement.h"
#include "game/legacy/ragdoll.h"
#include "game/services/HapticController.h"

#include <cmath>

namespace legacytest {
namespace {

using engine::Vector3;

// DeltaAngle gives the signed angle from 0, so a heading of 330 degrees reads as -30 and left
// turns can be compared with negative numbers.
float Yaw(const engine::Transform& t) { return engine::Mathf::DeltaAngle(0.0f, t.eulerAngles().y); }
// Leaves out y, so falling or being launched upward does not count toward the speed limits.
float Horizontal(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// A template because PlayerMovement and AIMovement are tuned through the same field names. The
// expected numbers in the tests rest on these values: 30 degrees for a full turn, 1 / 2 = 0.5 s to
// return to rest, speeds from 20 to 36, and -9.8 + 3 = -6.8 for a held glider in the air. Changing
// one here means reworking those expectations.
template <class Movement>
void Tune(Movement& m)
{
    m.addedGravity = 3.0f;
    m.addedVelocity = 0.5f;
    m.decelleration = 0.8f;
    m.velocityClamp = {20.0f, 36.0f};
    m.clampedRotationFactor = 30.0f;
    m.returnFactor = 2.0f;
    m.touchSensitivity = 2.5f;
    m.groundAllowance = 1.0f;
    m.groundCheckTime = 0.25f;
}

// Sets up the HUD, a long ground and a frictionless material before each test, and builds gliders
// of either kind. The tests mostly follow one order: make the glider, run a frame so it starts,
// adjust its state, then call Play and let time pass.
class Glider : public LegacyFixture {
protected:
    Glider()
    {
        Make("HapticController").AddComponent<HapticController>();
        hud = &MakeHud();
        ground = &Make("Ground");
        ground->tag = "Ground";
        ground->transform().SetPosition({0, -1, 0});
        // The box is 2 high and centred at y = -1, so its top lies exactly at y = 0. It reaches
        // 2000 units either way along z, far more than a glider covers in a few seconds.
        ground->AddComponent<engine::BoxCollider>().size = {400, 2, 4000};
        slick = std::make_shared<engine::PhysicMaterial>();
        slick->dynamicFriction = slick->staticFriction = 0.0f;
        // Minimum lets the zero friction win whatever material the other collider has, so contact
        // with the ground does not eat into the speeds the tests measure.
        slick->frictionCombine = engine::PhysicMaterialCombine::Minimum;
    }

    // A glider resting on the ground at x, heading +z, with a rider model whose two bones can fall.
    template <class Movement>
    Movement& MakeGlider(const std::string& name, float x = 0.0f, float height = 0.5f)
    {
        engine.BeginBatch(); // wakes once every field is set, as a scene's objects do
        auto& root = Make(name);
        // Keeps ray casts that skip this layer from finding the glider's own colliders, so that it
        // is not mistaken for the ground beneath it.
        root.layer = engine::Layer::IgnoreRaycast;
        root.transform().SetPosition({x, height, 0});
        auto& body = root.AddComponent<engine::Rigidbody>();
        // The movement component brings its own gravity through appliedGravity; the engine's
        // gravity on top of it would be counted twice.
        body.useGravity = false;
        // Contacts cannot spin the body, so the yaw the tests read comes from steering.
        body.constraints = engine::RigidbodyConstraints::FreezeRotation;
        auto& board = root.AddComponent<engine::BoxCollider>();
        // Half the height is 0.5, which is why the default height of 0.5 puts the underside at y =
        // 0, right on the ground. The nose is 3 ahead of the centre.
        board.size = {3, 1, 6};
        board.material = slick;
        auto& model = Make("Model", &root.transform());
        model.layer = engine::Layer::IgnoreRaycast;
        auto& main = model.AddComponent<engine::BoxCollider>();
        main.size = {1, 2, 1};
        // Spans y from 1 to 3 above the root, clear of the board, whose top is at 0.5.
        main.center = {0, 2, 0};
        main.material = slick;
        auto& doll = model.AddComponent<ragdoll>();
        doll.mainCollider = &main;
        for (int i = 0; i < 2; ++i) {
            auto& bone = Make("Bone" + std::to_string(i), &model.transform());
            bone.transform().SetLocalPosition({0, 2.0f + static_cast<float>(i), 0});
            // rb and col are filled in step, so the same index gives the body and the collider of
            // one bone.
            doll.rb.emplace_back(&bone.AddComponent<engine::Rigidbody>());
            auto& c = bone.AddComponent<engine::BoxCollider>();
            c.size = {0.5f, 0.5f, 0.5f};
            doll.col.emplace_back(&c);
        }
        auto& m = root.AddComponent<Movement>();
        Tune(m);
        // Leaves exactly the three characters added below, whatever the list held before.
        m.characters.clear();
        for (int i = 0; i < 3; ++i)
            m.characters.emplace_back(&Make("Character" + std::to_string(i), &model.transform()));
        // Ends the batch, so the glider is awake when it is returned. Fields that a test changes
        // on the returned reference are set after waking but before the first frame.
        engine.EndBatch();
        return m;
    }

    // The position is the centre of the box: a block of height 3 has to be placed at y = 1.5 to
    // stand on the ground.
    engine::GameObject& Block(const std::string& name, const char* tag, Vector3 at, Vector3 size)
    {
        auto& o = Make(name);
        o.tag = tag;
        o.transform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>().size = size;
        return o;
    }

    void Play() { SceneManagerScript::SetState(GameStateEnum::InGame); }
    // Only queues the event, so a frame has to run before the glider can react. The height on
    // screen is fixed because the tests drag sideways only.
    void Pointer(engine::PointerEvent::Type type, float x) { engine.input().QueueEvent({type, {x, 600.0f}}); }

    UIManager* hud = nullptr;
    engine::GameObject* ground = nullptr;
    engine::PhysicMaterialPtr slick;
};

// Each case presses, drags, holds and lets go, then waits for the heading to settle, so the next
// case starts from rest again.
TEST_F(Glider, TheDragSteersFromTheRestHeadingTowardTheFullTurn)
{
    struct Case {
        float dragPixels;
        float yaw;
    };
    // A full turn takes 500 / 2.5 = 200 pixels.
    const Case cases[] = {{0.0f, 0.0f}, {100.0f, 15.0f}, {-50.0f, -7.5f}, {200.0f, 30.0f}, {260.0f, 30.0f}, {-900.0f, -30.0f}};
    PlayerMovement& glider = MakeGlider<PlayerMovement>("Player");
    Frames(1);
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE("drag " + std::to_string(c.dragPixels));
        Pointer(engine::PointerEvent::Type::Down, 270.0f);
        Frames(1);
        Pointer(engine::PointerEvent::Type::Move, 270.0f + c.dragPixels);
        Frames(4); // the drag is read in a frame, the turn made in the next physics step
        EXPECT_NEAR(Yaw(glider.transform()), c.yaw, 0.05f);
        // The drag itself is not limited, only the turn: 260 pixels give 260 / 500 * 2.5 = 1.3,
        // while the yaw stops at 30 degrees.
        EXPECT_NEAR(glider.deltaTouch.x, c.dragPixels / 500.0f * 2.5f, 1e-4f);
        // This clock stays at zero while the finger is down; it measures the way back after
        // release.
        EXPECT_EQ(glider.time, 0.0f);
        Pointer(engine::PointerEvent::Type::Up, 270.0f + c.dragPixels);
        Seconds(0.6); // back at rest after 1 / returnFactor = 0.5 s
        EXPECT_NEAR(Yaw(glider.transform()), 0.0f, 0.05f);
        EXPECT_EQ(glider.deltaTouch.x, 0.0f);
    }
}

TEST_F(Glider, TheHeadingReturnsToRestOverOneOverTheReturnFactorAfterRelease)
{
    PlayerMovement& glider = MakeGlider<PlayerMovement>("Player");
    Frames(1);
    Play();
    Pointer(engine::PointerEvent::Type::Down, 270.0f);
    Frames(1);
    // 200 pixels to the right, exactly one full turn.
    Pointer(engine::PointerEvent::Type::Move, 470.0f);
    Seconds(0.5);
    EXPECT_NEAR(Yaw(glider.transform()), 30.0f, 0.05f);
    Pointer(engine::PointerEvent::Type::Up, 470.0f);
    Seconds(0.25);
    const float halfway = Yaw(glider.transform());
    // The bounds are wide on purpose: they require the heading to be on its way back, without
    // fixing the shape of the easing.
    EXPECT_GT(halfway, 5.0f);
    EXPECT_LT(halfway, 25.0f);
    EXPECT_NEAR(glider.time, 0.25f, 0.03f);
    // Makes 0.55 s since release, just past the 0.5 s the return takes.
    Seconds(0.3);
    EXPECT_NEAR(Yaw(glider.transform()), 0.0f, 0.05f);
}

TEST_F(Glider, PlayerAndRivalNeverGoSlowerThanTheLowestSpeedWhileInPlay)
{
    struct Case {
        const char* who;
        float height;        // high up is airborne
        float push;          // the player's accumulated push, pulled far negative
    };
    const Case cases[] = {{"player on the ground", 0.5f, -2000.0f}, {"player in the air", 60.0f, -2000.0f},
                          {"rival on the ground", 0.5f, 0.0f},      {"rival in the air", 60.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with "rival".
        const bool rival = std::string(c.who).rfind("rival", 0) == 0;
        engine::Rigidbody* body = nullptr;
        if (rival) {
            auto& r = MakeGlider<AIMovement>("Rival", 0.0f, c.height);
            // On the ground the push is (20 - 500) * 0.02 = -9.6 u/s in each step, so without the
            // lower limit the speed would drop below 20 at once.
            r.decelleration = 500.0f; // a push far below zero every step
            Frames(1);
            // Ends the rival's scheduled calls, so that a random draw cannot overwrite the
            // isTouching set next.
            r.CancelInvoke();
            r.isTouching = false;
            body = r.playerBody.get();
        } else {
            auto& p = MakeGlider<PlayerMovement>("Player", 0.0f, c.height);
            Frames(1);
            // Over a 0.02 s step this push alone would take 40 u/s off the speed, more than the
            // upper limit of 36.
            p.appliedVelocity = c.push;
            body = p.playerBody.get();
        }
        Play();
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            EXPECT_GE(Horizontal(body->velocity()), 20.0f - 1e-3f);
            EXPECT_LE(Horizontal(body->velocity()), 36.0f + 1e-3f);
        }
        // Along the heading, never backwards.
        EXPECT_GT(body->velocity().z, 19.9f);
        SceneManagerScript::SetState(GameStateEnum::Start);
        engine::Destroy(&body->gameObject());
        // Destroy takes effect as the frame runs; without it the old glider would still stand
        // where the next case builds its own.
        Frames(1);
    }
}

TEST_F(Glider, HoldingInTheAirLiftsAndNothingElseDoes)
{
    struct Case {
        const char* who;
        bool rival;
        bool held;
        float height; // 0.5 rests on the ground, 200 is high in the air
        float gravity;
    };
    // addedGravity 3 on top of -9.8: held in the air the glider sinks slower.
    const Case cases[] = {
        {"player held in the air", false, true, 200.0f, -6.8f},
        {"player released in the air", false, false, 200.0f, -9.8f},
        {"player held on the ground", false, true, 0.5f, -9.8f},
        {"rival held in the air", true, true, 200.0f, -6.8f},
        {"rival released in the air", true, false, 200.0f, -9.8f},
        {"rival held on the ground", true, true, 0.5f, -9.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // The instance is static and outlasts a case. Clearing it keeps one case's player from
        // being carried into the next.
        PlayerMovement::instance.Reset();
        engine::Rigidbody* body = nullptr;
        const float* applied = nullptr;
        AIMovement* rival = nullptr;
        if (c.rival) {
            rival = &MakeGlider<AIMovement>("Rival", 0.0f, c.height);
            Frames(1);
            rival->CancelInvoke();
            // A rival has no pointer, so its finger is set directly; the player's is pressed
            // through the input queue further down.
            rival->isTouching = c.held;
            body = rival->playerBody.get();
            applied = &rival->appliedGravity;
        } else {
            auto& player = MakeGlider<PlayerMovement>("Player", 0.0f, c.height);
            Frames(1);
            body = player.playerBody.get();
            applied = &player.appliedGravity;
        }
        Play();
        if (c.held && !c.rival)
            Pointer(engine::PointerEvent::Type::Down, 270.0f);
        // Frames are whole, so Seconds(1.0) need not last exactly one second. The expected fall is
        // worked out from the time that really passed.
        const double from = engine.clockTime();
        Seconds(1.0);
        const float elapsed = static_cast<float>(engine.clockTime() - from);
        EXPECT_FLOAT_EQ(*applied, c.gravity);
        // One 0.02 s step of gravity changes the speed by at most 9.8 * 0.02 = 0.196, which the
        // tolerance of 0.25 covers. In a second the glider sinks about 4.9 units, so from 200 it
        // stays well clear of the ground.
        if (c.height > 100.0f)
            EXPECT_NEAR(body->velocity().y, c.gravity * elapsed, 0.25f); // within a step of the frames' time
        else
            EXPECT_NEAR(body->velocity().y, 0.0f, 0.5f); // the ground holds it
        // Lifts the finger again, or the press would still be held when the next case begins.
        if (c.held && !c.rival)
            Pointer(engine::PointerEvent::Type::Up, 270.0f);
        SceneManagerScript::SetState(GameStateEnum::Start);
        Frames(1);
        engine::Destroy(&body->gameObject());
        Frames(1);
    }
}

TEST_F(Glider, AirborneForTheGroundCheckTimeTheTrailAndTheGroundedFlagGoAndTheDashLinesFollowTheGround)
{
    struct Case {
        const char* who;
        bool rival; // a rival keeps the timer but never switches its dash lines
    };
    auto controller = std::make_shared<engine::AnimatorController>("Glider");
    // The controller has to declare both flags, since the test reads them back by name.
    controller->AddBool("Started");
    controller->AddBool("Grounded");
    controller->AddState("Glide");
    for (const Case c : {Case{"player", false}, Case{"rival", true}}) {
        SCOPED_TRACE(c.who);
        PlayerMovement::instance.Reset();
        engine::GameObject& glider = c.rival ? MakeGlider<AIMovement>("Rival").gameObject()
                                             : MakeGlider<PlayerMovement>("Player").gameObject();
        auto& trail = Make("Trail", &glider.transform());
        auto& onGround = Make("DashGround", &glider.transform());
        auto& inAir = Make("DashAir", &glider.transform());
        // Both start hidden, so for the player a line that shows was switched on by the component,
        // and for the rival any switching at all would be noticed.
        onGround.SetActive(false);
        inAir.SetActive(false);
        auto& anim = glider.AddComponent<engine::Animator>();
        anim.SetController(controller);
        float* notGrounded = nullptr;
        // A generic lambda, since the two movement types are wired through the same field names.
        // It also keeps the address of the timer, so the checks below need not know which type
        // they have.
        auto wire = [&](auto& m) {
            m.trailEffect = &trail;
            m.dashLines = {&onGround, &inAir};
            m.anim = &anim;
            notGrounded = &m.notGroundedTime;
        };
        if (c.rival) {
            auto* r = glider.GetComponent<AIMovement>();
            wire(*r);
            Frames(1);
            r->CancelInvoke();
            r->isTouching = false;
        } else {
            wire(*glider.GetComponent<PlayerMovement>());
            Frames(1);
        }
        auto dashes = [&](bool ground, bool air) {
            if (c.rival) { // left as the scene set them
                EXPECT_FALSE(onGround.activeSelf());
                EXPECT_FALSE(inAir.activeSelf());
            } else {
                EXPECT_EQ(onGround.activeSelf(), ground);
                EXPECT_EQ(inAir.activeSelf(), air);
            }
        };
        Play();
        Frames(2);
        EXPECT_TRUE(trail.activeSelf());
        EXPECT_TRUE(anim.GetBool("Grounded"));
        EXPECT_TRUE(anim.GetBool("Started"));
        dashes(true, false);

        // Off the ground: the dash lines switch at once, the trail and the flag wait out groundCheckTime.
        glider.transform().SetPosition({0, 100, glider.transform().position().z});
        // The two waits lie on either side of groundCheckTime: after 0.15 s the limit of 0.25 s is
        // not reached, after 0.30 s it is passed.
        Seconds(0.15);
        EXPECT_NEAR(*notGrounded, 0.15f, 0.02f);
        EXPECT_TRUE(trail.activeSelf());
        EXPECT_TRUE(anim.GetBool("Grounded"));
        dashes(false, true);
        Seconds(0.15);
        EXPECT_FALSE(trail.activeSelf());
        EXPECT_FALSE(anim.GetBool("Grounded"));
        dashes(false, true);

        // Down again: all back, the timer from zero.
        glider.transform().SetPosition({0, 0.5f, glider.transform().position().z});
        Frames(2);
        // Landing resets the timer outright, so a later jump has the full 0.25 s again.
        EXPECT_EQ(*notGrounded, 0.0f);
        EXPECT_TRUE(trail.activeSelf());
        EXPECT_TRUE(anim.GetBool("Grounded"));
        dashes(true, false);

        SceneManagerScript::SetState(GameStateEnum::Start);
        engine::Destroy(&glider);
        Frames(1);
    }
}

TEST_F(Glider, AReversingPushIsClampedAndTurnedAlongTheHeading)
{
    PlayerMovement& glider = MakeGlider<PlayerMovement>("Player");
    Frames(2);
    // The push under test is the one on the ground, so the test makes no sense if the glider has
    // not landed.
    ASSERT_TRUE(glider.isGrounded);
    glider.appliedVelocity = -50000.0f; // the push alone would throw it backwards at 1,000 u/s
    // The push takes 50000 * 0.02 = 1000 off this, leaving about -975. The length is then cut to
    // 36 and laid along the heading, so the result is +36, neither -36 nor the lowest speed of 20.
    glider.playerBody->SetVelocity({0, 0, 25});
    Play();
    Frames(1);
    const Vector3 v = glider.playerBody->velocity();
    EXPECT_NEAR(Horizontal(v), 36.0f, 0.01f);
    EXPECT_NEAR(v.z, 36.0f, 0.01f);
}

TEST_F(Glider, TheGroundProbeGroundsOnGroundAndBoostAndKeepsItsFlagOnAnythingElse)
{
    struct Case {
        const char* tag; // of what lies under the probe; null for nothing
        bool before;
        bool after;
    };
    // The last argument matters only when something with another tag is hit: then the old flag
    // stays. Ground and Boost set it, and finding nothing clears it even if it was set.
    const Case cases[] = {{"Ground", false, true}, {"Boost", false, true},  {"Untagged", true, true},
                          {"Untagged", false, false}, {"Obstacle", true, true}, {nullptr, true, false}};
    // Takes the fixture's ground away, so the probe can find only the block of the current case.
    ground->SetActive(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag ? c.tag : "nothing") + (c.before ? ", was grounded" : ", was airborne"));
        engine::GameObject* under = nullptr;
        if (c.tag)
            under = &Block("Under", c.tag, {0, -1, 0}, {10, 2, 10});
        // The probe is called directly, with no frame in between, so the new block has to be
        // brought into the physics world first. Its top is at y = 0, and the probe reaches from y
        // = 1 down to -0.5.
        engine::PhysicsWorld::Of(engine).Flush();
        EXPECT_EQ(GliderMotion::ProbeGround({0, 1, 0}, 1.5f, c.before), c.after);
        // Removed at once, since no frame runs before the next case probes the same spot.
        if (under)
            engine.DestroyImmediate(*under);
    }
}

TEST_F(Glider, OnlyAHeadOnObstacleContactPastTheThresholdCounts)
{
    auto& obstacle = Block("Rock", "Obstacle", {0, 0, 50}, {2, 2, 2});
    auto& other = Block("Post", "Untagged", {5, 0, 50}, {2, 2, 2});
    auto* rock = obstacle.GetComponent<engine::Collider>();
    auto* post = other.GetComponent<engine::Collider>();
    const Vector3 forward(0, 0, 1);
    // Builds contact points by hand, which allows normals right at the threshold that a simulated
    // crash would hardly hit.
    auto contact = [](engine::Collider* with, Vector3 normal) {
        engine::ContactPoint p;
        p.otherCollider = with;
        p.normal = normal;
        return p;
    };
    struct Case {
        const char* name;
        std::vector<engine::ContactPoint> contacts;
        bool hits;
    };
    // What counts is how far the normal points against the heading: -0.65 along forward is not
    // enough, -0.66 is. The case with the post first shows that the search goes on past points
    // belonging to other objects.
    const std::vector<Case> cases = {
        {"head on", {contact(rock, {0, 0, -1})}, true},
        {"exactly at the threshold", {contact(rock, {0, -0.76f, -0.65f})}, false},
        {"just past it", {contact(rock, {0, -0.75f, -0.66f})}, true},
        {"from behind", {contact(rock, {0, 0, 1})}, false},
        {"from the side", {contact(rock, {-1, 0, 0})}, false},
        {"another object's point first", {contact(post, {0, 0, -1}), contact(rock, {0, 0, -1})}, true},
        {"only another object", {contact(post, {0, 0, -1})}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Collision collision;
        // The collision names the obstacle in each case, even where the only point belongs to the
        // post, so the collider of the point has to decide.
        collision.gameObject = &obstacle;
        collision.contacts = c.contacts;
        EXPECT_EQ(GliderMotion::HitsObstacleHead(collision, forward), c.hits);
    }
}

TEST_F(Glider, AHeadOnCrashStopsThePlayerIntoARagdollAndOpensTheFailScreenLater)
{
    PlayerMovement& glider = MakeGlider<PlayerMovement>("Player");
    auto& deathCam = Make("DeathCam").AddComponent<engine::VirtualCamera>();
    deathCam.priority = 0;
    glider.deathCamera = &deathCam;
    // The near face is at z = 39 and the board's nose is 3 ahead of the centre, so the glider
    // should meet the rock with its centre near z = 36.
    Block("Rock", "Obstacle", {0, 1.5f, 40}, {8, 3, 2});
    // The first child is the model, because MakeGlider parents it to the root before anything
    // else.
    auto* doll = glider.transform().GetChild(0)->gameObject().GetComponent<ragdoll>();
    Frames(1);
    EXPECT_TRUE(doll->rb[0]->isKinematic);
    EXPECT_FALSE(doll->col[0]->enabled);
    Play();
    // Stays negative if no crash comes within the 240 frames, and the assertion after the loop
    // then ends the test.
    double crashAt = -1.0;
    for (int i = 0; i < 240 && crashAt < 0; ++i) {
        Frames(1);
        if (SceneManagerScript::State() == GameStateEnum::Result)
            crashAt = engine.clockTime();
    }
    ASSERT_GT(crashAt, 0.0);
    EXPECT_EQ(deathCam.priority, 2);
    EXPECT_FALSE(doll->mainCollider->enabled);
    EXPECT_FALSE(doll->rb[0]->isKinematic);
    EXPECT_TRUE(doll->col[0]->enabled);
    // Stopped in front of the rock: a centre beyond 38 would mean the board had gone into it or
    // through it.
    EXPECT_LT(glider.transform().position().z, 38.0f);
    // Together with the next wait this brackets the delay: the screen is still hidden 2 s after
    // the crash and showing by 2.35 s.
    Seconds(2.0);
    EXPECT_FALSE(hud->levelFail->gameObject().activeSelf());
    Seconds(0.35);
    EXPECT_TRUE(hud->levelFail->gameObject().activeSelf());
    EXPECT_TRUE(hud->redoButton->gameObject().activeSelf());
}

TEST_F(Glider, FinishAndGameEndStopThePlayerWithTheirScreens)
{
    struct Case {
        const char* tag;
        bool win;
    };
    for (const Case c : {Case{"Finish", true}, Case{"GameEnd", false}}) {
        SCOPED_TRACE(c.tag);
        PlayerMovement::instance.Reset();
        UIManager& h = *hud;
        // The HUD is shared by both cases, so panels opened by the first would make the checks of
        // the second meaningless.
        for (engine::UiRect* panel : {h.levelComplete.get(), h.nextButton.get(), h.levelFail.get(), h.redoButton.get()})
            panel->gameObject().SetActive(false);
        // Starting 20 up, the glider comes down onto the top of the block instead of running into
        // its front. The fall of 18.5 takes about 1.9 s, in which the lowest speed of 20 carries
        // it some 39 forward, inside the block's 10 to 50.
        PlayerMovement& glider = MakeGlider<PlayerMovement>(std::string("Player") + c.tag, 0.0f, 20.0f);
        auto& line = Block("Line", c.tag, {0, 0.5f, 30}, {40, 1, 40});
        Frames(1);
        Play();
        for (int i = 0; i < 300 && SceneManagerScript::State() == GameStateEnum::InGame; ++i)
            Frames(1);
        ASSERT_EQ(SceneManagerScript::State(), GameStateEnum::Result);
        EXPECT_EQ(Horizontal(glider.playerBody->velocity()), 0.0f);
        if (c.win) {
            EXPECT_TRUE(h.levelComplete->gameObject().activeSelf());
            EXPECT_TRUE(h.nextButton->gameObject().activeSelf());
        } else {
            Seconds(0.3); // the splat flattens the glider
            EXPECT_NEAR(glider.transform().localScale().z, 0.001f, 1e-4f);
            // The fail screen waits for the splat: still hidden after 0.3 s, open by 1.1 s.
            EXPECT_FALSE(h.levelFail->gameObject().activeSelf());
            Seconds(0.8);
            EXPECT_TRUE(h.levelFail->gameObject().activeSelf());
        }
        engine::Destroy(&glider.gameObject());
        engine::Destroy(&line);
        SceneManagerScript::SetState(GameStateEnum::Start);
        Frames(1);
    }
}

TEST_F(Glider, LeavingABoostPadLaunchesUpAndTowardMinusZ)
{
    for (float theta : {0.0f, 10.0f, 20.0f})
        for (int length : {30, 49}) {
            const Vector3 launch = GliderMotion::BoostLaunch(theta, length);
            EXPECT_FLOAT_EQ(launch.x, 0.0f);
            EXPECT_NEAR(launch.magnitude(), static_cast<float>(length), 1e-3f);
            EXPECT_LT(launch.z, 0.0f);
            // The launch leaves at 45 - theta degrees above the -z direction, so theta = 10 gives
            // 35. Negating z makes atan2 measure from that side.
            EXPECT_NEAR(std::atan2(launch.y, -launch.z) * engine::Mathf::Rad2Deg, 45.0f - theta, 1e-3f);
        }

    // On the ground: the pad's far edge throws the glider up by 12.7 to 34.7 u/s.
    PlayerMovement& glider = MakeGlider<PlayerMovement>("Player");
    Block("Pad", "Boost", {0, 0.1f, 20}, {20, 0.2f, 10});
    Frames(1);
    Play();
    float highest = 0.0f, top = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        // The peaks are collected frame by frame, because gravity starts to wear the upward speed
        // down right after the launch.
        highest = std::max(highest, glider.playerBody->velocity().y);
        top = std::max(top, glider.transform().position().y);
    }
    // The bounds sit a little outside the possible range: 30 * sin(25) = 12.7 at the weakest and
    // 49 * sin(45) = 34.7 at the strongest.
    EXPECT_GT(highest, 10.0f);
    EXPECT_LT(highest, 36.0f);
    // Even the weakest launch rises about 12.7 * 12.7 / (2 * 9.8) = 8.2 units.
    EXPECT_GT(top, 5.0f);
}

TEST_F(Glider, RivalsDifferFromThePlayer)
{
    AIMovement& rival = MakeGlider<AIMovement>("Rival");
    // A wide range, so that 50 lies well inside it and the small push shows up unclamped: 50 + 6 *
    // 0.02 = 50.12.
    rival.velocityClamp = {10.0f, 100.0f};
    rival.decelleration = 4.0f;
    Frames(2);
    rival.CancelInvoke();
    rival.isTouching = false;
    ASSERT_TRUE(rival.isGrounded);

    // Without the finger the grounded push is exactly (lowest - decelleration) x dt.
    rival.playerBody->SetVelocity({0, 0, 50});
    Play();
    Frames(1);
    EXPECT_NEAR(rival.playerBody->velocity().z, 50.0f + (10.0f - 4.0f) * 0.02f, 1e-3f);
    EXPECT_EQ(rival.appliedVelocity, 6.0f);

    // A finish stops it, and the next step it goes again; the level goes on.
    auto& finish = Block("Finish", "Finish", {0, 0, 500}, {1, 1, 1});
    // The handler is called directly with a hand-made collision; the finish block itself stands
    // 500 units ahead, out of reach.
    engine::Collision atFinish;
    atFinish.gameObject = &finish;
    rival.OnCollisionEnter(atFinish);
    EXPECT_EQ(rival.playerBody->velocity().magnitude(), 0.0f);
    Frames(1);
    // From a standstill one push adds only 0.12, so it is the lower limit that brings the rival
    // straight back to 10.
    EXPECT_NEAR(Horizontal(rival.playerBody->velocity()), 10.0f, 0.01f);
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::InGame);
    EXPECT_FALSE(hud->levelComplete->gameObject().activeSelf());

    // A head-on crash: a ragdoll, but no fail screen and no change of state.
    auto& rock = Block("Rock", "Obstacle", {0, 1.5f, 60}, {8, 3, 2});
    engine::Collision crash;
    crash.gameObject = &rock;
    engine::ContactPoint point;
    point.otherCollider = rock.GetComponent<engine::Collider>();
    point.normal = {0, 0, -1};
    crash.contacts = {point};
    rival.OnCollisionEnter(crash);
    auto* doll = rival.transform().GetChild(0)->gameObject().GetComponent<ragdoll>();
    EXPECT_FALSE(doll->rb[0]->isKinematic);
    // Longer than the 2.35 s within which a player's crash opens the fail screen, so a delayed one
    // would be caught.
    Seconds(3.0);
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::InGame);
    EXPECT_FALSE(hud->levelFail->gameObject().activeSelf());
}

TEST_F(Glider, ARivalLeavingABoostPadSpeedsUpAlongItsVelocity)
{
    // Leaving the pad adds boostVelocity along the velocity it has; leaving anything else adds nothing.
    AIMovement& still = MakeGlider<AIMovement>("Still", -40.0f, 60.0f);
    still.boostVelocity = 15.0f;
    auto& pad = Block("Pad", "Boost", {-40, -100, 0}, {1, 1, 1});
    auto& post = Block("Post", "Untagged", {-40, -100, 10}, {1, 1, 1});
    Frames(1);
    still.CancelInvoke();
    const Vector3 v(3, 4, 12); // length 13
    for (engine::GameObject* left : {&post, &pad}) {
        SCOPED_TRACE(left->name);
        still.playerBody->SetVelocity(v);
        engine::Collision leaving;
        leaving.gameObject = left;
        still.OnCollisionExit(leaving);
        // The boost adds to the length and keeps the direction: 13 + 15 = 28, so the whole
        // velocity, y included, is scaled by 28 / 13.
        const Vector3 expected = left == &pad ? v * (28.0f / 13.0f) : v;
        EXPECT_NEAR(Vector3::Distance(still.playerBody->velocity(), expected), 0.0f, 1e-3f);
    }
    engine::Destroy(&still.gameObject());

    // Two rivals run off two pads, one of them a boost pad: past the pads the boosted one runs 15 faster.
    struct Lane {
        const char* tag;
        float x;
        AIMovement* rival = nullptr;
    };
    // The second lane is the control: the same pad with a tag that gives no boost, so any
    // difference in speed comes from the tag.
    Lane lanes[] = {{"Boost", -12.0f}, {"Ground", 12.0f}};
    for (Lane& lane : lanes) {
        Block(std::string("Pad") + lane.tag, lane.tag, {lane.x, 0.1f, 12}, {10, 0.2f, 28});
        // 0.7 is the pad's top at 0.2 plus half the board's height, so the rival starts resting on
        // the pad.
        lane.rival = &MakeGlider<AIMovement>(std::string("Rival") + lane.tag, lane.x, 0.7f);
        // With the usual limit of 36 the clamp could swallow part of the 15 gained; 200 leaves
        // room for it.
        lane.rival->velocityClamp = {20.0f, 200.0f};
        lane.rival->boostVelocity = 15.0f;
    }
    Frames(1);
    for (Lane& lane : lanes) {
        lane.rival->CancelInvoke();
        // Neither rival holds a finger, so both get the same push and stay straight in their
        // lanes.
        lane.rival->isTouching = false;
    }
    Play();
    Seconds(2.5); // both are well past z = 26 and on the ground
    for (Lane& lane : lanes) {
        SCOPED_TRACE(lane.tag);
        EXPECT_GT(lane.rival->transform().position().z, 40.0f);
        EXPECT_TRUE(lane.rival->isGrounded);
        EXPECT_NEAR(lane.rival->playerBody->velocity().x, 0.0f, 1e-3f);
    }
    const float boosted = Horizontal(lanes[0].rival->playerBody->velocity());
    const float plain = Horizontal(lanes[1].rival->playerBody->velocity());
    EXPECT_NEAR(boosted - plain, 15.0f, 1.0f);
}

TEST_F(Glider, RandomFingersAndSteeringBeyondOneTurnFully)
{
    AIMovement& rival = MakeGlider<AIMovement>("Rival");
    rival.randomDeltaRange = 3.0f;
    Frames(1);
    rival.CancelInvoke();
    int touches = 0, beyond = 0;
    for (int i = 0; i < 400; ++i) {
        rival.RandomTouch();
        rival.RandomDeltaValue();
        // Adds 1 for a touch and 0 otherwise. An even chance would give about 200 in 400 draws,
        // and the bounds leave 60 either way.
        touches += rival.isTouching;
        EXPECT_LE(std::abs(rival.deltaTouch.x), 3.0f);
        beyond += std::abs(rival.deltaTouch.x) > 1.0f;
    }
    EXPECT_GT(touches, 140);
    EXPECT_LT(touches, 260);
    // Spread evenly over -3 to 3, two thirds of the draws, about 267, would lie beyond one.
    EXPECT_GT(beyond, 200);

    // Any draw past one turns the rival fully; the value holds until the next draw.
    Play();
    for (float draw : {2.4f, -1.3f, 0.5f}) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        rival.isTouching = true;
        rival.deltaTouch.x = draw;
        Frames(3);
        // The draw is limited to one only for the turn: 2.4 gives 30 degrees, -1.3 gives -30, and
        // 0.5 gives 15.
        const float expected = std::abs(draw) >= 1.0f ? (draw > 0 ? 30.0f : -30.0f) : draw * 30.0f;
        EXPECT_NEAR(Yaw(rival.transform()), expected, 0.05f);
    }
}

TEST_F(Glider, CoinsFromEitherGliderCountForThePlayersTotalAndARivalFallingAwayGoes)
{
    store->SetInt("coin", 4);
    AIMovement& rival = MakeGlider<AIMovement>("Rival", -10.0f);
    PlayerMovement& player = MakeGlider<PlayerMovement>("Player", 10.0f);
    auto coin = [&](float x) {
        auto& c = Make("Coin");
        c.tag = "Coin";
        c.transform().SetPosition({x, 1.0f, 8.0f});
        auto& s = c.AddComponent<engine::SphereCollider>();
        // As a trigger the coin reports the touch without slowing or deflecting the glider.
        s.isTrigger = true;
        s.radius = 1.5f;
        return engine::Ref<engine::GameObject>(&c);
    };
    auto rivalCoin = coin(-10.0f);
    auto playerCoin = coin(10.0f);
    Frames(1);
    rival.CancelInvoke();
    Play();
    Seconds(1.0);
    // Both gliders add to the same stored total: 4 at the start, plus one coin each.
    EXPECT_EQ(store->GetInt("coin"), 6);
    EXPECT_FALSE(rivalCoin->activeSelf());
    EXPECT_FALSE(playerCoin->activeSelf());
    EXPECT_EQ(hud->coinText->text, "6");
    (void)player;

    // Past the edge of the world.
    engine::Ref<AIMovement> gone = &rival;
    rival.transform().SetPosition({-10, -25, 0});
    Frames(1);
    EXPECT_FALSE(gone);
}

TEST_F(Glider, TheCoinTriggerCreditsOncePerEntry)
{
    store->SetInt("coin", 0);
    auto& catcher = Make("Catcher");
    auto& body = catcher.AddComponent<engine::Rigidbody>();
    // The coin and the stone have no body of their own, so the catcher's is the one that lets
    // trigger events happen; being kinematic, it stays in place.
    body.isKinematic = true;
    auto& zone = catcher.AddComponent<engine::BoxCollider>();
    zone.isTrigger = true;
    zone.size = {4, 4, 4};
    catcher.AddComponent<CoinCheck>();
    auto& coin = Make("AnyCoin");
    coin.tag = "Coin";
    // Outside the zone, which reaches only 2 units from the origin, so moving the coin there later
    // counts as an entry.
    coin.transform().SetPosition({0, 0, 20});
    coin.AddComponent<engine::SphereCollider>().radius = 0.5f;
    auto& stone = Make("Stone");
    stone.transform().SetPosition({0, 0, -20});
    stone.AddComponent<engine::SphereCollider>().radius = 0.5f;
    Frames(1);
    coin.transform().SetPosition({0, 0, 0});
    stone.transform().SetPosition({0, 0.5f, 0});
    Frames(10);
    // The coin has been inside for ten frames and the stone came in with it, yet only one is
    // credited: staying does not count again, and neither does an object without the tag.
    EXPECT_EQ(store->GetInt("coin"), 1);
    EXPECT_EQ(hud->coinText->text, "1");
    EXPECT_TRUE(coin.activeSelf()); // the trigger neither hides it nor plays anything
    // Leaving the zone for two frames makes the next move a fresh entry, which brings the total to
    // 2.
    coin.transform().SetPosition({0, 0, 20});
    Frames(2);
    coin.transform().SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(store->GetInt("coin"), 2);
}

TEST_F(Glider, CharacterButtonsShowOneCharacter)
{
    PlayerMovement& glider = MakeGlider<PlayerMovement>("Player");
    Frames(1);
    // Buttons are numbered from 1 and characters from 0, so button 2 shows the character at index
    // 1.
    hud->CharacterButton(2);
    EXPECT_EQ(hud->atCharacter, 1);
    EXPECT_FALSE(glider.characters[0]->activeSelf());
    EXPECT_TRUE(glider.characters[1]->activeSelf());
    EXPECT_FALSE(glider.characters[2]->activeSelf());
}

} // namespace
} // namespace legacytest
