/*
 * Drops a bicycle-like rigid body on two wheel colliders onto a tilted box and checks rest,
 * rolling, braking, driving and free fall. Build must run before the first Step, since it fills
 * the pointers the tests read. The tests then change velocity, torque or position, step the
 * physics, and compare the result with hand-computed mechanics measured along the slope's own
 * axes.
 */
#include "PhysicsScene.h"

#include "engine/physics/WheelCollider.h"

#include <cmath>

namespace physics_test {

// A two-wheeled body (a bicycle's frame on two ray wheels) on a 10 degree slope that falls toward +z.
class Wheels : public PhysicsScene {
protected:
    Quaternion slope = Quaternion::Euler(10, 0, 0);
    // Both axes are turned by the slope, so speeds and heights are measured along and away from
    // the tilted surface and not along the world axes.
    Vector3 normal = slope * Vector3::up();
    Vector3 downhill = slope * Vector3::forward();
    Rigidbody* bike = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;

    void SetUp() override
    {
        GameObject& hill = engine.CreateGameObject("Hill");
        hill.layer = Layer::Ground;
        hill.transform().SetRotation(slope);
        // The box is 1 thick, so moving its centre half a unit down the normal puts the top face
        // through the origin. Height() relies on this to read as distance above the ground.
        hill.transform().SetPosition(-normal * 0.5f);
        hill.AddComponent<BoxCollider>().size = {40, 1, 400};
    }

    // Wheel centres sit 0.5 above the ground at rest: 0.35 radius plus half of the 0.3 travel.
    void Build(float yaw, float alongSlope = 0.0f)
    {
        GameObject& root = engine.CreateGameObject("Bike");
        // The yaw is applied first and the slope after it, so the bike turns about the slope's
        // normal and both wheels stay equally far from the surface.
        root.transform().SetRotation(slope * Quaternion::Euler(0, yaw, 0));
        root.transform().SetPosition(downhill * alongSlope + normal * 0.5f);
        bike = &root.AddComponent<Rigidbody>();
        bike->mass = 80.0f;
        // Two wheels in line cannot balance a body, so rotation is frozen to keep it from tipping
        // over.
        bike->constraints = RigidbodyConstraints::FreezeRotation;
        auto& frame = root.AddComponent<BoxCollider>();
        // The box reaches down to 0.6 - 0.3 = 0.3 above the root, which is 0.8 above the ground at
        // rest, so the wheels alone carry the body.
        frame.center = {0, 0.6f, 0};
        frame.size = {0.3f, 0.6f, 1.8f};
        front = &Wheel(root, "Front", 0.8f);
        rear = &Wheel(root, "Rear", -0.8f);
    }

    WheelCollider& Wheel(GameObject& root, const std::string& name, float z)
    {
        GameObject& go = engine.CreateGameObject(name, &root.transform());
        go.transform().SetLocalPosition({0, 0, z});
        auto& w = go.AddComponent<WheelCollider>();
        w.radius = 0.35f;
        w.suspensionDistance = 0.3f;
        w.suspensionSpring = {20000.0f, 2000.0f, 0.5f};
        return w;
    }

    float Height() const { return Vector3::Dot(bike->transform().position(), normal); }
};

// With a yaw of 90 the bike points across the slope, so its rolling direction is level and the
// downhill pull falls entirely on side grip.
TEST_F(Wheels, RestsAcrossTheSlopeWithoutSinkingOrSliding)
{
    Build(90.0f);
    auto& frameLog = bike->gameObject().AddComponent<EventLog>();
    Vector3 start = bike->transform().position();
    Step(100);
    EXPECT_TRUE(front->isGrounded());
    EXPECT_TRUE(rear->isGrounded());
    EXPECT_NEAR(Height(), 0.5f, 0.01f) << "held at the rest point of the suspension";
    Vector3 moved = bike->transform().position() - start;
    EXPECT_LT(std::fabs(Vector3::Dot(moved, downhill)), 0.01f) << "side grip holds it on the slope";
    EXPECT_LT(bike->velocity().magnitude(), 0.01f);
    EXPECT_EQ(frameLog.Count("CollisionEnter"), 0) << "the frame never touches the ground";

    WheelHit hit;
    ASSERT_TRUE(front->GetGroundHit(hit));
    EXPECT_NEAR(front->sprungMass(), 40.0f, 1e-3f);
    // Each wheel carries half of the 80 mass, and only the part of gravity along the normal
    // presses on the ground: 40 * 9.81 * cos(10) is about 386.4.
    EXPECT_NEAR(hit.force, 40.0f * 9.81f * std::cos(10.0f * Mathf::Deg2Rad), 4.0f);
    EXPECT_NEAR(Vector3::Dot(hit.normal, normal), 1.0f, 1e-4f);
    EXPECT_EQ(hit.collider->gameObject().name, "Hill");
    EXPECT_NEAR(std::fabs(Vector3::Dot(hit.sidewaysDir, downhill)), 1.0f, 1e-3f);
}

TEST_F(Wheels, RollsDownWhenPushedForwardAndKeepsItsLine)
{
    Build(0.0f);
    Step(10);
    bike->AddForce(downhill * 2.0f, ForceMode::VelocityChange);
    Step(100);
    float speed = Vector3::Dot(bike->velocity(), downhill);
    // No rolling resistance: it gains g sin(10) per second, over 2.2 s (it was already rolling) plus the push.
    EXPECT_NEAR(speed, 2.0f + 9.81f * std::sin(10.0f * Mathf::Deg2Rad) * 2.2f, 0.02f);
    EXPECT_LT(std::fabs(bike->transform().position().x), 1e-3f) << "no sideways drift";
    EXPECT_NEAR(Height(), 0.5f, 0.02f);
    EXPECT_TRUE(front->isGrounded());
    // Rolling without slip turns speed into revolutions through the circumference: about 5.75 /
    // 2.2 * 60 gives roughly 157 rpm.
    EXPECT_NEAR(front->rpm(), speed / (2.0f * Mathf::PI * 0.35f) * 60.0f, 5.0f);
}

TEST_F(Wheels, SideGripStopsASlideAndBrakesHold)
{
    Build(0.0f);
    front->brakeTorque = rear->brakeTorque = 500.0f;
    Step(10);
    bike->SetVelocity(Vector3::right() * 3.0f + downhill);
    Step(50);
    EXPECT_LT(bike->velocity().magnitude(), 0.02f) << "side grip and brakes stop it";
    Vector3 held = bike->transform().position();
    Step(50);
    EXPECT_LT((bike->transform().position() - held).magnitude(), 0.01f) << "brakes hold it on the slope";

    // The brakes must be released first, because 500 of brake torque would outweigh 100 of motor
    // torque.
    front->brakeTorque = rear->brakeTorque = 0.0f;
    front->motorTorque = rear->motorTorque = -100.0f;
    Step(50);
    // Without slip the two motors push with 200 / 0.35, about 571, against a downhill pull of
    // about 136, so the limit of -0.5 after a second leaves a wide margin.
    EXPECT_LT(Vector3::Dot(bike->velocity(), downhill), -0.5f) << "the motor drives it back up";
}

TEST_F(Wheels, OffTheGroundNothingHoldsItUp)
{
    Build(0.0f);
    Step(5);
    bike->transform().SetPosition(normal * 20.0f);
    // Moving the transform leaves the velocity alone, so what the body had before the jump is the
    // base for the one step of gravity checked below.
    float rising = bike->velocity().y;
    Step();
    EXPECT_FALSE(front->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(front->GetGroundHit(hit));
    Vector3 pose;
    Quaternion turn;
    front->GetWorldPose(pose, turn);
    EXPECT_NEAR(Vector3::Distance(pose, front->transform().position()), 0.3f, 1e-3f) << "hangs at full travel";
    EXPECT_NEAR(bike->velocity().y, rising - 9.81f * 0.02f, 1e-4f) << "only gravity acts";
}

} // namespace physics_test
