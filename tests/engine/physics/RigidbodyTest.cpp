/*
 * Checks how bodies respond to forces, drag, gravity, explosions, kinematic switches and moves
 * made from code, mostly against values computed from the formulas. Floating gives a body that
 * nothing else acts on, so that a velocity can be compared almost exactly. The usual course is to
 * create the body, step, act on it, step again and read the result, since a force shows in the
 * velocity after the next step. The parameterised tests run each force mode through the same
 * steps, and the last test compares two whole simulations with each other.
 */
#include "PhysicsScene.h"

#include "engine/physics/Physics.h"

#include <cmath>

namespace physics_test {

class Bodies : public PhysicsScene {
protected:
    // A body alone in empty space: only what the test adds moves it.
    Rigidbody& Floating(const Vector3& position, float mass)
    {
        Rigidbody& rb = Ball("Body", position, 0.5f, mass);
        rb.useGravity = false;
        rb.angularDrag = 0.0f;
        // Raised so that a cap on spin cannot cut the results: the impulse torque case below
        // expects 15 rad/s.
        rb.maxAngularVelocity = 1000.0f;
        return rb;
    }
};

struct ModeCase {
    ForceMode mode;
    float expected; // velocity change of a 2 kg body given 3 along x, over one 0.02 s step
};

class ForceModes : public Bodies, public ::testing::WithParamInterface<ModeCase> {};

std::string ModeName(const ::testing::TestParamInfo<ModeCase>& info)
{
    // Indexed by the enumerator's numeric value, so the names must stay in the order of the
    // ForceMode values, with one for each mode tested.
    static const char* const names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
    return names[static_cast<int>(info.param.mode)];
}

TEST_P(ForceModes, LinearVelocityChangeIsExactOverOneStep)
{
    Rigidbody& rb = Floating({0, 0, 0}, 2.0f);
    Step();
    rb.AddForce({3, 0, 0}, GetParam().mode);
    Step();
    EXPECT_NEAR(rb.velocity().x, GetParam().expected, 1e-6f);
    EXPECT_EQ(rb.velocity().y, 0.0f);
    Step();
    EXPECT_NEAR(rb.velocity().x, GetParam().expected, 1e-6f) << "a force acts over one step only";
    // Two steps have passed since the force, and both count in full: the step that changes the
    // velocity already moves the body with it. For a change of 3 that is 3 * 0.04 = 0.12.
    EXPECT_NEAR(rb.position().x, GetParam().expected * 0.04f, 1e-6f);
}

TEST_P(ForceModes, AngularVelocityChangeFollowsTheInertia)
{
    Rigidbody& rb = Floating({0, 0, 0}, 2.0f);
    Step();
    rb.AddTorque({0, 3, 0}, GetParam().mode);
    Step();
    // A solid ball: I = 2/5 m r^2 = 0.2 for 2 kg and r = 0.5; mass-free modes leave out the inertia.
    bool massFree = GetParam().mode == ForceMode::Acceleration || GetParam().mode == ForceMode::VelocityChange;
    // The expected value of the other modes was divided by the mass of 2, so it is multiplied back
    // and divided by the inertia instead. An impulse gives 1.5 * 2 / 0.2 = 15, a force 0.03 * 2 /
    // 0.2 = 0.3.
    float expected = massFree ? GetParam().expected : GetParam().expected * 2.0f / 0.2f;
    // The tolerance grows with the expected value above 1, as float error does: 0.0015 for 15.
    EXPECT_NEAR(rb.angularVelocity().y, expected, 1e-4f * std::max(1.0f, expected));
}

// The four changes come to 0.03, 0.06, 1.5 and 3: Force and Impulse divide by the mass, and Force
// and Acceleration multiply by the step.
INSTANTIATE_TEST_SUITE_P(All, ForceModes,
                         ::testing::Values(ModeCase{ForceMode::Force, 3.0f / 2.0f * 0.02f},
                                           ModeCase{ForceMode::Acceleration, 3.0f * 0.02f},
                                           ModeCase{ForceMode::Impulse, 3.0f / 2.0f},
                                           ModeCase{ForceMode::VelocityChange, 3.0f}),
                         ModeName);

TEST_F(Bodies, RelativeForceAndForceAtPosition)
{
    Rigidbody& rb = Floating({0, 0, 0}, 1.0f);
    rb.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Step();
    rb.AddRelativeForce({0, 0, 5}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-5f) << "forward of a body turned right is world +x";
    EXPECT_NEAR(rb.velocity().z, 0.0f, 1e-5f);

    Rigidbody& spun = Floating({10, 0, 0}, 1.0f);
    Step();
    spun.AddForceAtPosition({0, 0, 1}, {10.5f, 0, 0}, ForceMode::Impulse);
    Step();
    EXPECT_NEAR(spun.velocity().z, 1.0f, 1e-5f);
    // r x J = (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0); I = 2/5 * 1 * 0.25 = 0.1.
    EXPECT_NEAR(spun.angularVelocity().y, -5.0f, 1e-3f);
}

TEST_F(Bodies, GravityAndDragFollowTheirFormulas)
{
    Rigidbody& falling = Ball("Falling", {0, 100, 0});
    Rigidbody& slowed = Floating({10, 0, 0}, 3.0f);
    slowed.drag = 2.0f;
    slowed.angularDrag = 0.5f;
    slowed.SetVelocity({10, 0, 0});
    slowed.SetAngularVelocity({0, 4, 0});
    Step(10);
    EXPECT_NEAR(falling.velocity().y, -9.81f * 0.2f, 1e-4f);
    // Each step divides the velocity by 1 + drag * dt. Ten steps at drag 2 leave 10 / 1.04^10,
    // about 6.76; the spin at drag 0.5 falls from 4 to about 3.62. The mass of 3 plays no part.
    EXPECT_NEAR(slowed.velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * 0.02f), 10.0f), 1e-4f);
    EXPECT_NEAR(slowed.angularVelocity().y, 4.0f * std::pow(1.0f / (1.0f + 0.5f * 0.02f), 10.0f), 1e-4f);

    Physics::SetGravity({0, 0, 0});
    float v = falling.velocity().y;
    Step();
    EXPECT_NEAR(falling.velocity().y, v, 1e-6f);
}

TEST_F(Bodies, ExplosionPushesAwayFromTheCentreAndNotBeyondTheRadius)
{
    Rigidbody& near = Floating({1, 0, 0}, 1.0f);
    Rigidbody& mid = Floating({0, 3, 0}, 1.0f);
    Rigidbody& outside = Floating({0, 0, -6}, 1.0f);
    Step();
    // The bodies are 1, 3 and 6 from the centre with a radius of 5, so the push fades to 0.8 and
    // 0.4 of its strength, giving 24 and 12, and the third gets none.
    for (Rigidbody* rb : {&near, &mid, &outside})
        rb->AddExplosionForce(1500.0f, {0, 0, 0}, 5.0f);
    Step();
    // Force mode: dv = F (1 - d / r) / m * dt.
    EXPECT_NEAR(near.velocity().x, 1500.0f * (1.0f - 1.0f / 5.0f) * 0.02f, 1e-3f);
    EXPECT_NEAR(near.velocity().y, 0.0f, 1e-5f);
    EXPECT_NEAR(mid.velocity().y, 1500.0f * (1.0f - 3.0f / 5.0f) * 0.02f, 1e-3f);
    EXPECT_EQ(outside.velocity(), Vector3::zero());

    Rigidbody& lifted = Floating({0, 0, 20}, 1.0f);
    Step();
    // The modifier of 2 lowers the centre from (0, 0, 18) to (0, -2, 18). From there to the body
    // is (0, 2, 2), so the push goes equally up and forward.
    lifted.AddExplosionForce(10.0f, {0, 0, 18}, 0.0f, 2.0f, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(lifted.velocity().magnitude(), 10.0f, 1e-4f) << "radius 0: no fall-off";
    EXPECT_NEAR(lifted.velocity().y, lifted.velocity().z, 1e-4f) << "the centre is lowered by the modifier";
}

TEST_F(Bodies, BodiesLeavingInAScatteredOrderLeaveTheOthersFallingAlike)
{
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 12; ++i)
        balls.push_back(&Ball("Ball" + std::to_string(i), {static_cast<float>(i) * 3.0f, 10, 0}));
    Step();
    // Takes bodies from the middle and both ends, out of creation order, so the removals do not
    // just peel off the newest.
    for (int i : {7, 0, 11, 3, 4})
        engine.Destroy(balls[static_cast<size_t>(i)]->gameObject());
    Step();
    // Removed without a step in between, right before another body is added.
    balls[5]->gameObject().engine().DestroyImmediate(balls[5]->gameObject());
    Rigidbody& late = Ball("Late", {40, 10, 0});
    Step(10);
    // Twelve balls less six, plus the late one.
    EXPECT_EQ(world.bodyCount(), 7);
    const float y = balls[1]->transform().position().y;
    EXPECT_LT(y, 9.8f);
    // These all started at the same height and had the same number of steps, so one of them serves
    // as the measure for the others.
    for (int i : {1, 2, 6, 8, 9, 10})
        EXPECT_FLOAT_EQ(balls[static_cast<size_t>(i)]->transform().position().y, y) << i;
    EXPECT_LT(late.transform().position().y, 10.0f);
    // Rays see those left and none of those gone.
    for (int i = 0; i < 12; ++i) {
        const bool left = i == 1 || i == 2 || i == 6 || i == 8 || i == 9 || i == 10;
        // The balls stand 3 apart with a radius of 0.5, so each ray can meet just its own ball;
        // the late one at x = 40 is clear of the last ray at 33.
        EXPECT_EQ(Physics::Raycast({static_cast<float>(i) * 3.0f, 20, 0}, {0, -1, 0}), left) << i;
    }
    engine.Destroy(late.gameObject());
    Step();
    EXPECT_EQ(world.bodyCount(), 6);
}

TEST_F(Bodies, KinematicSwitchStopsTheBodyAndReleasesItAgain)
{
    Rigidbody& rb = Ball("Body", {0, 50, 0});
    rb.SetVelocity({4, 0, 0});
    Step(10);
    // Makes sure there is a fall to stop, since the next checks would mean little for a body at
    // rest.
    ASSERT_LT(rb.velocity().y, -1.0f);
    rb.isKinematic = true;
    Step();
    Vector3 stopped = rb.transform().position();
    Step(20);
    EXPECT_EQ(rb.transform().position(), stopped) << "a kinematic body stays where it stopped";
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    // This push must not be stored either: after the release below, x is expected to stay where it
    // was.
    rb.AddForce({100, 0, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_EQ(rb.transform().position(), stopped) << "forces do not move a kinematic body";

    rb.isKinematic = false;
    // In 0.6 s from rest the body falls about 1.8, more than the 1.5 asked for.
    Step(30);
    EXPECT_LT(rb.transform().position().y, stopped.y - 1.5f) << "made dynamic again, it falls";
    EXPECT_NEAR(rb.transform().position().x, stopped.x, 1e-4f) << "from rest";
}

TEST_F(Bodies, KinematicMovePositionPushesAndFreezeConstraintsHold)
{
    Ground();
    Rigidbody& pusher = Crate("Pusher", {-3, 1, 0}, {1, 2, 1});
    pusher.isKinematic = true;
    Rigidbody& box = Crate("Box", {0, 0.5f, 0}, {1, 1, 1});
    Step(5);
    for (int i = 0; i < 50; ++i) {
        // 0.1 per step is 5 units a second; fifty steps take the pusher from -3 to 2, with its
        // front face at 2.5.
        pusher.MovePosition(pusher.position() + Vector3(0.1f, 0, 0));
        Step();
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-3f);
    EXPECT_GT(box.transform().position().x, 2.2f) << "the sweeping kinematic body pushed the box ahead of it";

    Rigidbody& locked = Floating({0, 20, 0}, 1.0f);
    locked.constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation;
    // Gravity is turned back on so that the fall in y shows the body is still moving and just the
    // frozen axes are held.
    locked.useGravity = true;
    Step();
    locked.AddForce({5, 0, 0}, ForceMode::VelocityChange);
    locked.AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    Step(5);
    EXPECT_EQ(locked.transform().position().x, 0.0f);
    EXPECT_LT(locked.transform().position().y, 20.0f);
    EXPECT_EQ(locked.angularVelocity(), Vector3::zero());
}

TEST_F(Bodies, MovingTheObjectFromCodeTeleportsTheBody)
{
    Rigidbody& rb = Floating({0, 0, 0}, 1.0f);
    rb.SetVelocity({10, 0, 0});
    Step(5);
    EXPECT_NEAR(rb.transform().position().x, 1.0f, 1e-4f);

    // Writes to the transform, not the body. The next step takes up the new place and adds one
    // step of travel, 10 * 0.02, hence 100.2.
    rb.transform().SetPosition({100, 5, 0});
    rb.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    Step();
    EXPECT_NEAR(rb.transform().position().x, 100.2f, 1e-3f) << "jumps there, velocity kept";
    EXPECT_NEAR(rb.transform().position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(rb.velocity().x, 10.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(rb.rotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);

    // Moving a parent carries the body along too.
    GameObject& holder = engine.CreateGameObject("Holder");
    Rigidbody& child = Floating({0, 0, 0}, 1.0f);
    child.transform().SetParent(&holder.transform());
    Step();
    // The child's own transform is not touched here, yet its body must follow.
    holder.transform().SetPosition({0, -30, 0});
    Step();
    EXPECT_NEAR(child.position().y, -30.0f, 1e-4f);
}

TEST_F(Bodies, StaticCollidersFollowTheirObjects)
{
    GameObject& wall = StaticBox("Wall", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    Step();
    wall.transform().SetPosition({0, 0, 15});
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 14.0f, 1e-4f);

    // Size 6 scaled by 0.5 is 3 deep, so the face is at 15 - 1.5 = 13.5. The size alone would give
    // 12 and the scale alone 14.5, so both changes must have arrived.
    wall.GetComponent<BoxCollider>()->size = {2, 2, 6};
    wall.transform().SetLocalScale({1, 1, 0.5f});
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 13.5f, 1e-4f) << "size and scale changes rebuild the shape";
}

TEST_F(Bodies, ChildCollidersFormOneBodyWithItsCentreOfMass)
{
    GameObject& root = engine.CreateGameObject("Root");
    auto& rb = root.AddComponent<Rigidbody>();
    rb.useGravity = false;
    // Two equal boxes at -1 and 3 balance at their midpoint, x = 1, away from the object's own
    // origin.
    for (float x : {-1.0f, 3.0f}) {
        GameObject& part = engine.CreateGameObject("Part", &root.transform());
        part.transform().SetLocalPosition({x, 0, 0});
        part.AddComponent<BoxCollider>();
    }
    Step();
    EXPECT_NEAR(rb.centerOfMass().x, 1.0f, 1e-5f) << "the volume centre of the two boxes";
    EXPECT_NEAR(rb.worldCenterOfMass().x, 1.0f, 1e-5f);
    rb.AddForceAtPosition({0, 0, 1}, rb.worldCenterOfMass(), ForceMode::Impulse);
    Step();
    EXPECT_NEAR(rb.angularVelocity().magnitude(), 0.0f, 1e-5f) << "a push at the centre of mass does not spin";
    EXPECT_NEAR(rb.transform().position().x, 0.0f, 1e-5f) << "the object keeps its own origin";
}

TEST_F(Bodies, SameInputsGiveTheSameResult)
{
    // Builds its own engine on each call, so no state passes from the first run to the second.
    auto run = []() {
        Engine e;
        GameObject& ground = e.CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {50, 1, 50};
        std::vector<Rigidbody*> crates;
        for (int i = 0; i < 30; ++i) {
            GameObject& go = e.CreateGameObject("Crate");
            // Crates are stacked in height 0.6 apart and spread by i % 5 and i % 3, each turned
            // differently, so they tumble onto one another and any change in solving order spreads
            // to the end positions.
            go.transform().SetPosition({(i % 5) * 0.7f, 1.0f + i * 0.6f, (i % 3) * 0.4f});
            go.transform().SetRotation(Quaternion::Euler(i * 7.0f, i * 13.0f, 0));
            crates.push_back(&go.AddComponent<Rigidbody>());
            go.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        }
        e.RunFrames(120, 0.02);
        std::vector<float> out;
        for (Rigidbody* rb : crates) {
            Vector3 p = rb->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    // Compares the 90 coordinates, three for each of 30 crates, for exact equality after 2.4 s.
    EXPECT_EQ(run(), run());
}

} // namespace physics_test
