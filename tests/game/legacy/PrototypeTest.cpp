// The prototype vehicles and cameras, one scenario each.
#include "LegacyFixture.h"

#include "engine/core/Prefab.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "game/legacy/AiMonkeyController.h"
#include "game/legacy/CamViewFollow.h"
#include "game/legacy/CameraFollow.h"
#include "game/legacy/CameraShake.h"
#include "game/legacy/CollisionDetect.h"
#include "game/legacy/MovementController.h"
#include "game/legacy/PlayerController.h"

namespace legacytest {
namespace {

using engine::Vector3;

class Prototypes : public LegacyFixture {
protected:
    Prototypes()
    {
        auto& ground = Make("Ground");
        // A box 2 high centred at y = -1 has its top at y = 0, the height the vehicles' start
        // positions are measured from. It reaches 2000 units either way along z, so no drive here
        // runs off it.
        ground.transform().SetPosition({0, -1, 0});
        ground.AddComponent<engine::BoxCollider>().size = {200, 2, 4000};
    }

    // A vehicle body over a ball: the ball is out of rays' way so the probe sees the ground.
    template <class Controller>
    Controller& Kart(Vector3 at)
    {
        engine.BeginBatch();
        auto& root = Make("Kart");
        root.transform().SetPosition(at);
        auto& ball = Make("Ball", &root.transform());
        ball.layer = engine::Layer::IgnoreRaycast;
        auto& body = ball.AddComponent<engine::Rigidbody>();
        body.mass = 1.0f;
        ball.AddComponent<engine::SphereCollider>().radius = 1.0f;
        auto& c = root.AddComponent<Controller>();
        c.sphereRb = &body;
        c.wheelObj = &Make("Wheel", &root.transform());
        engine.EndBatch();
        return c;
    }

    void Hold(bool down)
    {
        // The event is only queued, so a frame has to run before a controller can react to it.
        engine.input().QueueEvent({down ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up, {270, 600}});
    }
};

TEST_F(Prototypes, TheHeldKartSpeedsUpToJustPastItsTopAndSlowsOnlyOnTheGround)
{
    // The ball has radius 1 and sits at the kart's origin, so y = 1 places it resting on the
    // ground from the first frame.
    auto& kart = Kart<PlayerController>({0, 1.0f, 0});
    kart.currentSpeed = 30.0f;
    kart.maxSpeed = 31.0f;
    kart.minSpeed = 29.0f;
    kart.rateOfIncrease = 4.0f;
    kart.rateOfDecrease = 4.0f;
    for (int i = 0; i < 3; ++i)
        kart.warpFx.emplace_back(&Make("Warp" + std::to_string(i), &kart.transform()));
    Frames(1);
    EXPECT_EQ(kart.sphereRb->transform().parent(), nullptr); // the ball rolls on its own
    Hold(true);
    Seconds(2.0);
    // The speed may pass the top by one frame's increase, here 4 / 60 or about 0.067, so the limit
    // is 31.067 plus a rounding margin. Going from 30 to 31 takes about a quarter of a second,
    // well within the two seconds held.
    const float step = 4.0f / 60.0f;
    EXPECT_GT(kart.currentSpeed, 31.0f);
    EXPECT_LE(kart.currentSpeed, 31.0f + step + 1e-4f);
    EXPECT_TRUE(kart.isGettingInput);
    EXPECT_TRUE(kart.isGrounded);
    EXPECT_GT(kart.sphereRb->velocity().z, 5.0f);
    // The ball has no parent by now, so the kart's body has to be brought along after it. The
    // margin allows the body to trail a little.
    EXPECT_NEAR(kart.transform().position().z, kart.sphereRb->position().z, 1.5f);
    EXPECT_TRUE(kart.warpFx[2]->activeSelf());
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, kart.transform().eulerAngles().y), 0.0f, 0.01f); // nothing turns it

    Hold(false);
    Seconds(2.0);
    EXPECT_LT(kart.currentSpeed, 29.0f);
    // The same one-step overshoot applies downwards: about 28.933 is the lowest speed allowed.
    // Falling from just above 31 takes roughly half a second of the two.
    EXPECT_GE(kart.currentSpeed, 29.0f - step - 1e-4f);
}

TEST_F(Prototypes, TheHeldKartKeepsItsSpeedWhenReleasedInTheAir)
{
    // So high up that a second's fall doesn't bring it near the ground. The minimum of 25 leaves
    // room below 40, so an unchanged speed shows that being airborne stops the slowing, not the
    // lower limit.
    auto& kart = Kart<PlayerController>({0, 300.0f, 0});
    kart.currentSpeed = 40.0f;
    kart.minSpeed = 25.0f;
    Frames(1);
    Seconds(1.0);
    EXPECT_FALSE(kart.isGrounded);
    EXPECT_FLOAT_EQ(kart.currentSpeed, 40.0f);
    EXPECT_FLOAT_EQ(kart.sphereRb->drag, kart.airDrag);
}

TEST_F(Prototypes, TheThrottleKartClimbsToJustAboveItsTopAndHoversThere)
{
    auto& kart = Kart<AiMonkeyController>({0, 1.0f, 0});
    kart.currentSpeed = 10.0f;
    kart.maxSpeed = 12.0f;
    kart.rateOfIncrease = 3.0f;
    kart.rateOfDecrease = 3.0f;
    kart.rayCastDist = 1.5f;
    // The ground object keeps the layer it was created with, and this mask has to include it or
    // the probe would find nothing.
    kart.whatIsGround = engine::LayerMask::Of(engine::Layer::Default);
    Frames(1);
    // One step here is 0.02 s and not a frame, so the change is 3 × 0.02 = 0.06 and the speed
    // should hover between 11.94 and 12.06. The upper limit is checked after each of the 300
    // frames, the lower one at the end, once the climb from 10 is long over.
    const float step = 3.0f * 0.02f;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        EXPECT_LE(kart.currentSpeed, 12.0f + step + 1e-4f);
    }
    EXPECT_GT(kart.currentSpeed, 12.0f - step - 1e-4f);
    EXPECT_TRUE(kart.isGrounded);
    EXPECT_GT(kart.transform().position().z, 10.0f);
}

TEST_F(Prototypes, TheTorqueCarDrivesItsWheelsWithForceTimesFrameTime)
{
    engine.BeginBatch();
    auto& car = Make("Car");
    car.transform().SetPosition({0, 1.5f, 0});
    car.AddComponent<engine::Rigidbody>().mass = 200.0f;
    car.AddComponent<engine::BoxCollider>().size = {2, 0.5f, 4};
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.5f, 1.5f}) {
            auto& w = Make("Wheel", &car.transform());
            w.transform().SetLocalPosition({x, -0.3f, z});
            w.AddComponent<engine::WheelCollider>().radius = 0.6f;
        }
    auto& motor = car.AddComponent<MovementController>();
    motor.force = 60000.0f;
    motor.groundCheckDistance = 3.0f;
    motor.groundLayer = engine::LayerMask::Of(engine::Layer::Default);
    engine.EndBatch();
    // The test never fills this list: the controller has collected its four child wheels by the
    // end of the batch. That is why the wheels are created before the component and inside the
    // same batch.
    ASSERT_EQ(motor.wheels.size(), 4u);
    Seconds(2.0);
    // The torque is scaled by the frame time, so 60000 becomes 60000 / 60 = 1000 on each wheel. A
    // change of frame rate would change the torque.
    for (const auto& wheel : motor.wheels)
        EXPECT_FLOAT_EQ(wheel->motorTorque, 60000.0f * static_cast<float>(kFrame));
    EXPECT_TRUE(motor.isGrounded);
    EXPECT_GT(car.transform().position().z, 1.0f);
}

TEST_F(Prototypes, TheChasingCameraClosesOnItsTargetAndTheFollowerTakesTheMainCamerasDepth)
{
    auto& target = Make("Target");
    auto& rig = Make("Rig");
    rig.transform().SetPosition({0, 10, -20});
    auto& body = rig.AddComponent<engine::Rigidbody>();
    // Without this the body would fall, and its height would no longer come from the chase alone.
    body.useGravity = false;
    body.drag = 2.0f;
    auto& chase = rig.AddComponent<CamViewFollow>();
    chase.Target = &target.transform();
    chase.cameraSpeed = 3.0f;
    chase.slowDist = 5.0f;
    auto& main = Make("Main Camera", &rig.transform());
    // The follower is given no camera reference, so the tag is what lets it find this one. As a
    // child of the rig with no offset of its own, the camera moves with the chase.
    main.tag = "MainCamera";
    main.AddComponent<engine::Camera>();
    auto& skyline = Make("Skyline");
    skyline.transform().SetPosition({7, 40, 0});
    skyline.AddComponent<CameraFollow>();
    Frames(1);
    // The offset is taken in the first frame, while the target is still at the origin, so it
    // equals the rig's position. Moving the target before that frame would change the offset.
    EXPECT_EQ(chase.offset, Vector3(0, 10, -20));

    target.transform().SetPosition({0, 0, 100});
    Seconds(0.5);
    const float early = Vector3::Distance(rig.transform().position(), chase.desiredPosition);
    Seconds(4.0);
    const float late = Vector3::Distance(rig.transform().position(), chase.desiredPosition);
    EXPECT_LT(late, early);
    EXPECT_LT(late, 20.0f);
    EXPECT_GT(rig.transform().position().z, 30.0f);
    // Own height and side kept, the camera's depth taken.
    EXPECT_EQ(skyline.transform().position().x, 7.0f);
    EXPECT_EQ(skyline.transform().position().y, 40.0f);
    EXPECT_FLOAT_EQ(skyline.transform().position().z, main.transform().position().z);
}

TEST_F(Prototypes, TheShakeStartsOnTheFirstTouchWithLayerSixAndOnlyThen)
{
    auto& rig = Make("Rig");
    auto& node = Make("Node", &rig.transform());
    node.transform().SetLocalPosition({0, 2, 0});
    auto& shake = rig.AddComponent<CameraShake>();
    shake.camTransform = &node.transform();
    shake.shakeTime = 1.0f;
    auto& zone = Make("Zone");
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 4};
    auto& detect = zone.AddComponent<CollisionDetect>();
    auto visitor = [&](const char* name, int layer, float x) -> engine::GameObject& {
        auto& o = Make(name);
        o.layer = layer;
        o.transform().SetPosition({x, 0, 30});
        auto& b = o.AddComponent<engine::Rigidbody>();
        // Kinematic bodies stay where the test puts them, so setting the transform is enough to
        // enter or leave the zone. At z = 30 they start well outside a box that ends at 2.
        b.isKinematic = true;
        o.AddComponent<engine::SphereCollider>().radius = 0.5f;
        return o;
    };
    auto& plain = visitor("Plain", 0, 0);
    auto& marked = visitor("Marked", 6, 3);
    Frames(1);
    EXPECT_EQ(CameraShake::Instance.get(), &shake);
    EXPECT_EQ(shake.startPos, Vector3(0, 2, 0));

    // Pinned to where it started, shaking or not.
    node.transform().SetLocalPosition({5, 5, 5});
    Frames(3);
    EXPECT_EQ(node.transform().localPosition(), Vector3(0, 2, 0));

    // The unmarked visitor goes in first and alone, so a touch with layer 0 is shown to have no
    // effect before the marked one arrives.
    plain.transform().SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_FALSE(detect.hitGround);
    EXPECT_FALSE(shake.isShaking);

    marked.transform().SetPosition({1, 0, 0});
    Frames(3);
    EXPECT_TRUE(detect.hitGround);
    EXPECT_TRUE(shake.isShaking);
    // The limit on each distance would also accept a node that never moved, so the largest one is
    // kept to prove that it did. These 30 frames last half a second, inside the one-second shake.
    float largest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const float d = Vector3::Distance(node.transform().localPosition(), Vector3(0, 2, 0));
        EXPECT_LE(d, shake.shakingPower + 1e-4f);
        largest = std::max(largest, d);
    }
    EXPECT_GT(largest, 0.0f);
    Seconds(1.0);
    EXPECT_FALSE(shake.isShaking);
    // When the time is up the node returns exactly to its start, with no leftover offset.
    EXPECT_EQ(node.transform().localPosition(), Vector3(0, 2, 0));

    // Out and in again: the shake came once.
    marked.transform().SetPosition({1, 0, 30});
    Frames(2);
    marked.transform().SetPosition({1, 0, 0});
    Frames(3);
    // The first shake has run out by now, so a second trigger would show here as a new one.
    EXPECT_FALSE(shake.isShaking);

    // A later shake takes over.
    auto& second = Make("Second").AddComponent<CameraShake>();
    Frames(1);
    // The first shake still exists, so the newest component takes the shared instance rather than
    // being turned away.
    EXPECT_EQ(CameraShake::Instance.get(), &second);
}

} // namespace
} // namespace legacytest
