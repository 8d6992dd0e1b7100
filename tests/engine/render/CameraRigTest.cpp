/*
 * Checks how virtual cameras drive the real camera: which view is live, how the picture blends
 * between views, and how following, damping and shake move it. The fixture builds an engine with
 * one Camera and its CameraBrain; tests add views, change their fields and step the engine by
 * fixed frames. Changes to priority, targets or field of view show up only after a frame has run,
 * so each check follows a Frames() call. Expected values come from counting frames against blend,
 * damping or shake times.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraRig.h"
#include "engine/render/CameraShakeSource.h"
#include "engine/render/VirtualCamera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Twenty frames make one second, so frame counts turn into times: Frames(4) is 0.2 s and
// Frames(10) is 0.5 s.
constexpr double kDt = 0.05;

void ExpectNear(const Vector3& a, const Vector3& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Each test gets a fresh engine. It is a member, so it already exists when the constructor body
// creates the main camera object, and the two raw pointers refer to components on that object.
class CameraRigTest : public ::testing::Test {
protected:
    CameraRigTest()
    {
        auto& go = GameObject::Create("Main Camera");
        camera = &go.AddComponent<Camera>();
        brain = &go.AddComponent<CameraBrain>();
    }
    // A still view standing at a place, looking along +z.
    VirtualCamera& View(const char* name, int priority, const Vector3& at, float fov = 60.0f)
    {
        // No follow or look-at target is set, so the view stays at this place until a test gives
        // it one.
        auto& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        auto& v = go.AddComponent<VirtualCamera>();
        v.priority = priority;
        v.fieldOfView = fov;
        return v;
    }
    void Frames(int n) { engine.RunFrames(n, kDt); }
    Vector3 cameraPosition() const { return camera->transform().position(); }

    Engine engine;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

// Ties go to the view whose priority was raised last, not to the one created last. The steps below
// keep changing priorities on the same three views, so their order matters.
TEST_F(CameraRigTest, HighestPriorityIsLiveAndLatestWinsTies)
{
    auto& follow = View("Follow", 12, {0, 0, 0});
    auto& death = View("Death", 10, {10, 0, 0});
    auto& standBy = View("StandBy", 10, {20, 0, 0});
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &follow);
    EXPECT_TRUE(follow.isLive());
    EXPECT_FALSE(brain->isBlending()); // the first view is a cut
    ExpectNear(cameraPosition(), {0, 0, 0}, 1e-5f);

    // A respawn: stand-by up, follow down.
    follow.priority = 10;
    standBy.priority = 12;
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &standBy);
    // Then a strike while stand-by is still at 12: the view raised last wins the tie.
    death.priority = 12;
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &death);
    EXPECT_FALSE(standBy.isLive());

    // A disabled view cannot be live; the next one takes over.
    death.enabled = false;
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &standBy);
    standBy.gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &follow);
}

// At 0.05 s a frame, the 0.8 s blend takes 16 frames after the switch frame, and the checks fall
// at 0, 4, 8 and 16 of them.
TEST_F(CameraRigTest, SwitchBlendsOverTheBlendTimeWithAnEase)
{
    brain->defaultBlendTime = 0.8f;
    auto& a = View("A", 12, {0, 0, 0}, 40.0f);
    auto& b = View("B", 10, {16, 0, 0}, 80.0f);
    Frames(1);
    b.priority = 20;
    Frames(1); // the switch frame: the blend starts where A is
    EXPECT_EQ(brain->activeVirtualCamera(), &b);
    EXPECT_EQ(brain->blendingFrom(), &a);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_FLOAT_EQ(brain->blendProgress(), 0.0f);
    ExpectNear(cameraPosition(), {0, 0, 0}, 1e-5f);

    Frames(4); // 0.2 s of 0.8
    // The ease is 2t² in the first half: t = 0.25 gives 0.125, so x is 16 * 0.125 = 2 and the
    // field of view is 40 + 40 * 0.125 = 45. Progress itself stays linear in time.
    EXPECT_NEAR(brain->blendProgress(), 0.25f, 1e-4f);
    // In-out ease: a quarter of the time covers an eighth of the way.
    EXPECT_NEAR(cameraPosition().x, 16.0f * 0.125f, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 40.0f + 40.0f * 0.125f, 1e-3f);

    Frames(4); // halfway
    EXPECT_NEAR(cameraPosition().x, 8.0f, 1e-3f);
    // Eight more frames complete the 16; the camera must then match B and report progress 1, not
    // fall back to 0.
    Frames(8);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_FLOAT_EQ(brain->blendProgress(), 1.0f);
    ExpectNear(cameraPosition(), {16, 0, 0}, 1e-4f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.0f);
}

TEST_F(CameraRigTest, ASwitchDuringABlendStartsFromWhereTheCameraIs)
{
    brain->defaultBlendTime = 1.0f;
    View("A", 12, {0, 0, 0});
    auto& b = View("B", 10, {20, 0, 0});
    auto& c = View("C", 10, {0, 20, 0});
    Frames(1);
    b.priority = 13;
    // The first of the 11 frames is the switch at progress 0; the other ten add 0.5 s of the 1 s
    // blend, which puts x at 10.
    Frames(11); // half of B's blend
    Vector3 before = cameraPosition();
    EXPECT_NEAR(before.x, 10.0f, 1e-3f);
    c.priority = 14;
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), &c);
    // The new blend starts from a pose between A and B that belongs to no view, so there is no
    // view to report.
    EXPECT_EQ(brain->blendingFrom(), nullptr);
    ExpectNear(cameraPosition(), before, 1e-4f); // no jump
    // 1.25 s, longer than the whole blend, so the camera has settled on C.
    Frames(25);
    ExpectNear(cameraPosition(), {0, 20, 0}, 1e-4f);
}

TEST_F(CameraRigTest, FollowOffsetAndLookAtPlaceTheView)
{
    auto& target = GameObject::Create("Rider");
    target.transform().SetPosition({5, 2, 100});
    auto& v = View("Follow", 12, {0, 0, 0});
    v.follow = &target.transform();
    v.lookAt = &target.transform();
    v.followOffset = {0, 5, -10};
    // Zero damping makes the view reach its target in a single frame, so the exact place can be
    // checked.
    v.positionDamping = 0.0f;
    v.lookAtDamping = 0.0f;
    v.binding = FollowBinding::World;
    Frames(1);
    // Target (5, 2, 100) plus offset (0, 5, -10) is (5, 7, 90); looking back at the target gives
    // the direction (0, -5, 10).
    ExpectNear(cameraPosition(), {5, 7, 90}, 1e-4f);
    ExpectNear(camera->transform().forward(), Vector3{0, -5, 10}.normalized(), 1e-4f);

    // Bound to the target's heading: turned right by 90°, "behind" is now -x.
    v.binding = FollowBinding::TargetYaw;
    target.transform().SetEulerAngles({0, 90, 0});
    Frames(1);
    // The yaw turns the offset (0, 5, -10) into (-10, 5, 0), which added to (5, 2, 100) gives (-5,
    // 7, 100).
    ExpectNear(cameraPosition(), {-5, 7, 100}, 1e-3f);
}

// The damping time is how long it takes to close 99% of the gap: after 0.5 s, a 100 unit jump has
// 1 unit left.
TEST_F(CameraRigTest, DampingClosesMostOfTheGapInTheDampingTime)
{
    auto& target = GameObject::Create("Rider");
    auto& v = View("Follow", 12, {0, 0, 0});
    v.follow = &target.transform();
    v.binding = FollowBinding::World;
    v.followOffset = {};
    v.positionDamping = 0.5f;
    Frames(1);
    ExpectNear(cameraPosition(), {0, 0, 0}, 1e-5f);
    target.transform().SetPosition({0, 0, 100});
    Frames(10); // 0.5 s
    EXPECT_NEAR(cameraPosition().z, 99.0f, 0.01f);
    // The snap takes effect on the next frame, with the target's place at that time: it is asked
    // for while the target is at 100, yet the camera lands on 300.
    v.SnapToTargets();
    target.transform().SetPosition({0, 0, 300});
    Frames(1);
    EXPECT_FLOAT_EQ(cameraPosition().z, 300.0f);
}

TEST_F(CameraRigTest, FieldOfViewChangesInFlightReachTheCamera)
{
    auto& v = View("Follow", 12, {0, 0, 0}, 60.0f);
    Frames(1);
    v.fieldOfView = 75.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 75.0f);
}

// Shake is added to the camera on top of the view, so statePosition() and stateRotation() stay
// steady and serve as the reference for measuring it.
TEST_F(CameraRigTest, ImpulseShakesTheLiveViewAndDiesAway)
{
    auto& v = View("Follow", 12, {0, 10, 0});
    auto& source = GameObject::Create("Rider").AddComponent<CameraShakeSource>();
    source.duration = 0.5f;
    Frames(1);
    ExpectNear(cameraPosition(), {0, 10, 0}, 1e-6f);
    source.GenerateImpulse(2.0f);
    float largest = 0.0f;
    // Eight frames are 0.4 s, inside the 0.5 s duration. The largest offset is kept because the
    // shake may pass close to zero on a given frame.
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        largest = std::max(largest, (cameraPosition() - v.statePosition()).magnitude());
    }
    EXPECT_GT(largest, 0.1f);
    EXPECT_LE(largest, 2.0f * source.amplitude * 1.6f);
    Frames(4); // past the 0.5 s
    ExpectNear(cameraPosition(), {0, 10, 0}, 1e-6f);
    // An exact match: no leftover rotation may remain once the impulse has ended and left the
    // rig's list.
    EXPECT_EQ(Quaternion::Angle(camera->transform().rotation(), v.stateRotation()), 0.0f);
    EXPECT_EQ(CameraRig::Get().activeImpulses(), 0);
}

TEST_F(CameraRigTest, NoViewLeavesTheCameraAlone)
{
    // With no view to follow, the brain must not write to the transform at all, hence the zero
    // tolerance below.
    camera->transform().SetPosition({1, 2, 3});
    Frames(2);
    ExpectNear(cameraPosition(), {1, 2, 3}, 0.0f);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
}

} // namespace
