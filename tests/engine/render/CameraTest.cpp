/*
 * Checks the camera's conversions between world, screen and viewport space, the choice of the main
 * camera, and which renderers get drawn. The projection tests set the screen size and a pose, then
 * carry points out and back. The Culling fixture places boxes before one camera, runs a frame and
 * reads the renderer's counts. Those counts describe the frame just run, so a change to the scene
 * needs another Frame() before it shows.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// One camera set-up. Width and height are the screen in pixels, so the poses vary the aspect as
// well as the view.
struct Pose {
    Vector3 position;
    Vector3 euler;
    float fov;
    int width, height;
};

class CameraProjection : public ::testing::TestWithParam<Pose> {};

// Points are chosen in the camera's own space, so the depth expected in screen.z is simply the
// local z, whatever the pose.
TEST_P(CameraProjection, WorldToScreenAndBackRoundTrips)
{
    Engine engine;
    const Pose& pose = GetParam();
    Screen::SetSize(pose.width, pose.height);
    auto& go = GameObject::Create("Cam");
    go.transform().SetPosition(pose.position);
    go.transform().SetEulerAngles(pose.euler);
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = pose.fov;

    // (1, 1, 1.5) lies outside a 60° view, since 1 / 1.5 = 0.67 is more than tan 30° = 0.58;
    // conversions must hold beyond the screen's edge too.
    const Vector3 local[] = {{0, 0, 10}, {3, -2, 25}, {-40, 30, 200}, {1, 1, 1.5f}, {0.5f, -0.2f, 2500}};
    // Far from the origin a float only holds positions to a few thousandths.
    const float slack = pose.position.magnitude() * 4e-7f + 1e-3f;
    for (const Vector3& l : local) {
        Vector3 world = go.transform().TransformPoint(l);
        Vector3 screen = cam.WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, l.z, 1e-3f * l.z + slack);
        ExpectNear(cam.ScreenToWorldPoint(screen), world, 1e-3f * l.z + slack);
        // The ray through that pixel passes through the point.
        Ray ray = cam.ScreenPointToRay(screen);
        Vector3 toPoint = world - ray.origin;
        // Projecting the point onto the ray gives the nearest place along it, so the check
        // measures how far the ray misses, wherever its origin lies.
        float along = Vector3::Dot(toPoint, ray.direction);
        ExpectNear(ray.GetPoint(along), world, 2e-3f * l.z + slack);
        Vector3 viewport = cam.WorldToViewportPoint(world);
        EXPECT_NEAR(viewport.x * static_cast<float>(pose.width), screen.x, 1e-2f);
        ExpectNear(cam.ViewportToWorldPoint(viewport), world, 1e-3f * l.z + slack);
    }
}

// Portrait at the origin, portrait far from it, landscape with roll, and a square screen looking
// steeply along the vertical.
INSTANTIATE_TEST_SUITE_P(Poses, CameraProjection,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}, 60, 540, 960},
                                           Pose{{105, -5012, 48509}, {20, 35, 0}, 70, 540, 960},
                                           Pose{{-12, 40, 7}, {-15, 200, 10}, 45, 1280, 720},
                                           Pose{{3, 2, 1}, {80, 0, 0}, 90, 300, 300}));

// y grows downward on screen while it grows upward in the world, so a point up and to the right
// has a larger x and a smaller y.
TEST(Camera, ScreenSpaceIsPixelsFromTheTopLeft)
{
    Engine engine;
    Screen::SetSize(540, 960);
    auto& go = GameObject::Create("Cam");
    auto& cam = go.AddComponent<Camera>();
    ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f);
    Vector3 upRight = cam.WorldToScreenPoint({1, 1, 10});
    EXPECT_GT(upRight.x, 270.0f);
    EXPECT_LT(upRight.y, 480.0f);
    // The top edge of the view is fov/2 above the axis.
    float tanHalf = std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 10 * tanHalf, 10}).y, 0.0f, 1e-2f);
    // The field of view is vertical; the horizontal half-width is scaled by the aspect: 10 * 0.577
    // * 0.5625 is about 3.25 units at depth 10.
    EXPECT_NEAR(cam.WorldToScreenPoint({10 * tanHalf * 540.0f / 960.0f, 0, 10}).x, 540.0f, 1e-2f);
    Ray centre = cam.ScreenPointToRay(Vector2{270, 480});
    ExpectNear(centre.direction, {0, 0, 1}, 1e-5f);
    EXPECT_EQ(cam.aspect(), 540.0f / 960.0f);
}

// An untagged camera serves while no enabled one carries the tag. Disabling the tagged camera
// brings the other back, so the answer cannot be fixed at the first call.
TEST(Camera, MainPrefersTheMainCameraTag)
{
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    auto& other = GameObject::Create("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &other);
    auto& go = GameObject::Create("Main");
    go.tag = "MainCamera";
    auto& main = go.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);
    main.enabled = false;
    EXPECT_EQ(Camera::main(), &other);
}

// The camera stands at the origin looking along +z with a portrait screen, so the view is narrower
// across than it is tall. Tests place boxes relative to that.
class Culling : public ::testing::Test {
protected:
    Culling()
    {
        Screen::SetSize(540, 960);
        auto& go = GameObject::Create("Cam");
        cam = &go.AddComponent<Camera>();
        cam->farClipPlane = 1000.0f;
    }
    MeshRenderer& Box(const Vector3& at, float size = 2.0f)
    {
        auto& go = GameObject::Create("Box");
        go.transform().SetPosition(at);
        go.AddComponent<MeshFilter>(box);
        (void)size;
        return go.AddComponent<MeshRenderer>(Material::Create(Color::red()));
    }
    // Runs one whole frame and returns its counts. In them, renderers is what was considered, and
    // splits into drawn and culled.
    const RenderStats& Frame()
    {
        engine.Frame(1.0 / 60.0);
        return Renderer::Get().stats();
    }
    Engine engine;
    Camera* cam = nullptr;
    MeshPtr box = MeshBuilder::Box({2, 2, 2});
};

TEST_F(Culling, OffScreenObjectsStayOutOfTheDrawCount)
{
    Box({0, 0, 20});      // ahead
    Box({0, 0, -20});     // behind
    Box({200, 0, 20});    // far to the right
    Box({0, 0, 1200});    // past the far plane
    Box({0, 300, 50});    // above
    // Straddling the left edge: partly visible, so drawn.
    float tanHalfX = std::tan(30.0f * 3.14159265f / 180.0f) * 540.0f / 960.0f;
    // At depth 40 the left edge is at about x = -13. The centre sits 0.5 outside it, but the box
    // reaches 1 to each side, so a strip 0.5 wide is in view. A test of centres alone would drop
    // it.
    Box({-40 * tanHalfX - 0.5f, 0, 40});
    const RenderStats& s = Frame();
    EXPECT_EQ(s.renderers, 6);
    EXPECT_EQ(s.renderersDrawn, 2);
    EXPECT_EQ(s.renderersCulled, 4);
}

// A shatter's fragments or a scene's props leave by the hundred; the ones left are counted once each.
TEST_F(Culling, ACrowdLeavingInOneFrameLeavesTheRestCountedOnce)
{
    std::vector<MeshRenderer*> boxes;
    // A 10 by 10 grid in three layers at z = 40, 45 and 50, with x and y from -5 to 4, all well
    // inside the view.
    for (int i = 0; i < 300; ++i)
        boxes.push_back(&Box({static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10 % 10) - 5.0f,
                              40.0f + static_cast<float>(i / 100) * 5.0f}));
    ASSERT_EQ(Frame().renderersDrawn, 300);
    // Indices divisible by 3 stay: 100 of the 300.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (i % 3 != 0)
            engine.Destroy(boxes[i]->gameObject());
    // Destroyed objects still take part in this frame, so the count is read from the one after.
    Frame(); // they go as it ends
    EXPECT_EQ(Frame().renderersDrawn, 100);

    // One switched off and on comes back once; new ones join; a few more leave.
    boxes[3]->enabled = false;
    boxes[3]->enabled = true;
    boxes[3]->enabled = true;
    for (int i = 0; i < 10; ++i)
        Box({0, 0, 60});
    // Stepping by 3 touches survivors only; the other pointers in the list refer to destroyed
    // boxes. Twenty go here, so 100 + 10 - 20 leaves 90.
    for (size_t i = 0; i < 60; i += 3)
        engine.Destroy(boxes[i]->gameObject());
    Frame();
    EXPECT_EQ(Frame().renderers, 90);
    EXPECT_EQ(Frame().renderersDrawn, 90);
}

// The same renderer is moved, scaled, switched and given a parent, so bounds kept from an earlier
// frame would give a wrong count at some step.
TEST_F(Culling, FollowsMovesScaleAndActivity)
{
    MeshRenderer& r = Box({0, 0, -20});
    EXPECT_EQ(Frame().renderersDrawn, 0);
    r.transform().SetPosition({0, 0, 20});
    EXPECT_EQ(Frame().renderersDrawn, 1);
    // A big scale reaches into the view from the side.
    r.transform().SetPosition({30, 0, 20});
    EXPECT_EQ(Frame().renderersDrawn, 0);
    // Thirty times the width makes the box span x = 0 to 60, which reaches the middle of the view
    // although its centre is still outside.
    r.transform().SetLocalScale({30, 1, 1});
    EXPECT_EQ(Frame().renderersDrawn, 1);
    r.enabled = false;
    // A disabled or inactive renderer is not considered at all, so it is missing from renderers
    // instead of adding to the culled count.
    EXPECT_EQ(Frame().renderers, 0);
    r.enabled = true;
    r.gameObject().SetActive(false);
    EXPECT_EQ(Frame().renderers, 0);
    r.gameObject().SetActive(true);
    EXPECT_EQ(Frame().renderersDrawn, 1);
    // A child moves with its parent.
    auto& parent = GameObject::Create("Parent");
    r.transform().SetParent(&parent.transform(), false);
    r.transform().SetLocalScale({1, 1, 1});
    r.transform().SetLocalPosition({0, 0, 20});
    EXPECT_EQ(Frame().renderersDrawn, 1);
    // The box's local place is unchanged, but its world z is now -80, behind the camera.
    parent.transform().SetPosition({0, 0, -100});
    EXPECT_EQ(Frame().renderersDrawn, 0);
}

// Layers outside the mask are skipped before culling, so the box does not count among renderers.
TEST_F(Culling, CullingMaskLeavesOutOtherLayers)
{
    MeshRenderer& r = Box({0, 0, 20});
    r.gameObject().layer = 5;
    cam->cullingMask = LayerMask::Of(0);
    EXPECT_EQ(Frame().renderers, 0);
    cam->cullingMask = LayerMask::Everything();
    EXPECT_EQ(Frame().renderersDrawn, 1);
}

} // namespace

namespace {

TEST_F(Culling, ACullDistanceDropsWhatLiesFartherThanItFromTheCamera)
{
    // Distances to the nearest face of a 2-unit box straight ahead.
    struct Case {
        float z;
        float cullDistance;
        int drawn;
    };
    // The distance is measured to the box's near face, not its centre: at z = 100 that face is at
    // 99, so 99.5 still draws it and 98.5 does not. Zero means no limit, which is why z = 900 is
    // drawn within the far plane of 1000.
    for (const Case& c : {Case{100, 0, 1}, Case{100, 150, 1}, Case{100, 99.5f, 1}, Case{100, 98.5f, 0},
                          Case{900, 500, 0}, Case{900, 0, 1}}) {
        MeshRenderer& r = Box({0, 0, c.z});
        r.cullDistance = c.cullDistance;
        const RenderStats& s = Frame();
        EXPECT_EQ(s.renderersDrawn, c.drawn) << c.z << " " << c.cullDistance;
        EXPECT_EQ(s.renderersCulled, 1 - c.drawn);
        // Retires this case's box, so the next case again counts exactly one renderer.
        r.gameObject().SetActive(false);
    }
}

} // namespace
