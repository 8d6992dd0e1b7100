// Renders small known scenes in a real window (Xvfb when there is no display) and checks the pixels.
#include "engine/backend/SdlBackend.h"
#include "engine/backend/TestDisplay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int W = 180;
constexpr int H = 320;

const Color kSkyTop(0.1f, 0.2f, 0.9f);
const Color kHorizon(0.95f, 0.85f, 0.2f);
const Color kFog(0.8f, 0.4f, 0.75f);

struct Rgb {
    int r, g, b;
};

int Distance(const Rgb& p, const Color& c)
{
    return std::abs(p.r - static_cast<int>(std::lround(c.r * 255))) +
           std::abs(p.g - static_cast<int>(std::lround(c.g * 255))) +
           std::abs(p.b - static_cast<int>(std::lround(c.b * 255)));
}

class RenderWindowTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(testing_display::EnsureDisplay(error)) << error;
        BackendOptions options;
        options.width = W;
        options.height = H;
        options.gles = GetParam();
        options.hidden = true;
        options.vsync = false;
        ASSERT_TRUE(backend.Open(engine, options, error)) << error;
        ASSERT_EQ(Renderer::Get().gles(), GetParam());
        BuildScene();
    }

    void BuildScene()
    {
        RenderSettings& rs = RenderSettings::Get();
        rs.skybox = SkyMaterial::Create(kSkyTop, kHorizon, Color(0.3f, 0.3f, 0.3f));
        rs.skybox->exponent = 1.5f;
        rs.fog = true;
        rs.fogColor = kFog;
        rs.fogStartDistance = 60.0f;
        rs.fogEndDistance = 400.0f;
        rs.ambientLight = Color(0.45f, 0.45f, 0.45f);

        auto& sun = GameObject::Create("Sun");
        sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun.AddComponent<Light>();

        auto& cam = GameObject::Create("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0.0f, 10.0f, 0.0f});
        cam.AddComponent<Camera>();

        auto& box = GameObject::Create("Box");
        box.transform().SetPosition({0.0f, 10.0f, 30.0f});
        box.AddComponent<MeshFilter>(MeshBuilder::Box({6, 6, 6}));
        box.AddComponent<MeshRenderer>(Material::Create(Color::red()));

        // Ground running far past the fog's end.
        auto& ground = GameObject::Create("Ground");
        ground.transform().SetPosition({0.0f, 0.0f, 1500.0f});
        ground.AddComponent<MeshFilter>(MeshBuilder::PlaneGrid(3000.0f, 3000.0f, 8, 8, Color::grey()));
        ground.AddComponent<MeshRenderer>(Material::CreateUnlit(Color::white()));
    }

    std::vector<std::uint8_t> Draw()
    {
        backend.PumpEvents();
        engine.Frame(1.0 / 60.0);
        int w = 0, h = 0;
        auto pixels = Renderer::Get().ReadPixels(w, h);
        backend.Present();
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        return pixels;
    }

    static Rgb At(const std::vector<std::uint8_t>& px, int x, int y)
    {
        size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    Engine engine;
    SdlBackend backend;
};

TEST_P(RenderWindowTest, KnownSceneShowsSkyGradientRedBoxAndFog)
{
    auto px = Draw();
    ASSERT_EQ(px.size(), static_cast<size_t>(W * H * 4));

    Rgb centre = At(px, W / 2, H / 2);
    EXPECT_GT(centre.r, 170);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);

    // Sky: the top row leans to the top colour, just above the horizon it is the horizon colour.
    Rgb top = At(px, 10, 0);
    Rgb nearHorizon = At(px, 10, H / 2 - 3);
    EXPECT_LT(Distance(top, kSkyTop), Distance(top, kHorizon));
    EXPECT_LT(Distance(nearHorizon, kHorizon), 40);
    EXPECT_GT(Distance(top, kHorizon), 200);

    // Far ground just under the horizon is all fog; the near ground at the bottom is not.
    Rgb far = At(px, 10, H / 2 + 4);
    Rgb near = At(px, 10, H - 2);
    EXPECT_LT(Distance(far, kFog), 20) << far.r << "," << far.g << "," << far.b;
    EXPECT_GT(Distance(near, kFog), 60);
    EXPECT_EQ(Renderer::Get().stats().renderersDrawn, 2);
}

TEST_P(RenderWindowTest, VignetteDarkensCornersOnly)
{
    auto plain = Draw();
    auto& volumeObject = GameObject::Create("Post");
    auto& volume = volumeObject.AddComponent<PostProcessVolume>();
    Vignette& v = volume.profile->AddVignette();
    v.intensity = 0.9f;
    auto dark = Draw();

    auto brightness = [](const Rgb& p) { return p.r + p.g + p.b; };
    for (auto [x, y] : {std::pair{0, 0}, std::pair{W - 1, 0}, std::pair{0, H - 1}, std::pair{W - 1, H - 1}})
        EXPECT_LT(brightness(At(dark, x, y)), brightness(At(plain, x, y)) / 3) << x << "," << y;
    Rgb c0 = At(plain, W / 2, H / 2), c1 = At(dark, W / 2, H / 2);
    EXPECT_NEAR(brightness(c1), brightness(c0), 6);

    v.active = false;
    auto off = Draw();
    EXPECT_NEAR(brightness(At(off, 0, 0)), brightness(At(plain, 0, 0)), 3);
}

TEST_P(RenderWindowTest, ScreenshotWritesThePictureAsPng)
{
    ASSERT_TRUE(backend.RunFrame());
    std::string path = ::testing::TempDir() + "downhill_shot_" + (GetParam() ? "es" : "core") + ".png";
    std::string error;
    ASSERT_TRUE(backend.SaveScreenshot(path, error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    const unsigned char* c = data + (static_cast<size_t>(H / 2) * W + W / 2) * 4;
    EXPECT_GT(c[0], 170);
    EXPECT_LT(c[1], 40);
    stbi_image_free(data);
    if (!std::getenv("DOWNHILL_KEEP_SHOTS"))
        std::remove(path.c_str());
}

TEST_P(RenderWindowTest, ScreenUiOnTopWorldUiInTheScene)
{
    // Screen: 300×300 canvas units in the top-right corner (a 180×320 window is 1/6 of 1080×1920).
    auto& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& corner = GameObject::Create("Corner", &canvasObject.transform());
    corner.AddComponent<UiRect>().SetAnchored({1, 1}, {0, 0}, {300, 300});
    corner.AddComponent<Image>().color = Color::blue();

    // World: a green badge left of the box, and a yellow one hidden behind it.
    auto badge = [](const char* name, const Vector3& at, const Color& c) {
        auto& go = GameObject::Create(name);
        auto& canvas = go.AddComponent<Canvas>();
        canvas.renderMode = RenderMode::WorldSpace;
        go.AddComponent<UiRect>().sizeDelta = {4, 4};
        go.AddComponent<Image>().color = c;
        go.transform().SetPosition(at);
    };
    badge("Badge", {-5, 10, 25}, Color::green());
    badge("Hidden", {0, 10, 40}, Color::yellow());

    auto px = Draw();
    Rgb c = At(px, W - 10, 10);
    EXPECT_LT(Distance(c, Color::blue()), 10) << c.r << "," << c.g << "," << c.b;
    Rgb below = At(px, W - 10, 60);
    EXPECT_GT(Distance(below, Color::blue()), 100);
    Rgb g = At(px, 35, H / 2);
    EXPECT_LT(Distance(g, Color::green()), 10) << g.r << "," << g.g << "," << g.b;
    Rgb centre = At(px, W / 2, H / 2);
    EXPECT_GT(centre.r, 170);
    EXPECT_LT(centre.g, 40);
}

// Translucent shapes of many points blend once over every pixel they cover: no seam inside them is
// drawn twice and none is left out, whatever triangles the shapes are cut into.
TEST_P(RenderWindowTest, TranslucentShapesBlendOncePerPixel)
{
    auto before = Draw();
    auto& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    const Color tint(0.0f, 1.0f, 0.0f, 0.5f);
    auto shape = [&](const char* name, ImageShape kind, const Vector2& at, const Vector2& size) {
        auto& go = GameObject::Create(name, &canvasObject.transform());
        go.AddComponent<UiRect>().SetAnchored({0.5f, 0.5f}, at, size);
        auto& image = go.AddComponent<Image>();
        image.shape = kind;
        image.cornerRadius = 60;
        image.color = tint;
    };
    shape("Disc", ImageShape::Circle, {0, 400}, {700, 700});       // window pixels x 32..148, y 35..152
    shape("Panel", ImageShape::RoundedRectangle, {0, -400}, {900, 500}); // x 15..165, y 185..268
    auto after = Draw();
    int inside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool disc = std::hypot(x + 0.5f - 90.0f, y + 0.5f - 93.3f) < 56.0f;
            const bool panel = x >= 20 && x < 160 && y >= 190 && y < 263;
            if (!disc && !panel)
                continue;
            ++inside;
            Rgb was = At(before, x, y), now = At(after, x, y);
            EXPECT_NEAR(now.r, was.r * 0.5, 1.5) << x << "," << y;
            EXPECT_NEAR(now.g, was.g * 0.5 + 127.5, 1.5) << x << "," << y;
            EXPECT_NEAR(now.b, was.b * 0.5, 1.5) << x << "," << y;
            if (::testing::Test::HasFailure())
                return;
        }
    EXPECT_GT(inside, 15000);
}

// A tall pole whose material leans away from the shader global "_PositionMoving": upright while the
// mover is far, its top pushed aside when the mover stands next to it, its foot where it was.
TEST_P(RenderWindowTest, BendingMaterialLeansAwayFromTheMover)
{
    auto mesh = MeshBuilder::Box({0.8f, 12, 0.8f}, Color::green());
    MeshBuilder::Transform(*mesh, {0, 6, 0}); // its foot at the object's origin
    auto material = Material::Create(Color::white());
    material->bendRadius = 20.0f;
    material->bendStrength = 0.25f;
    material->unlit = true;
    material->receiveFog = false;
    auto& pole = GameObject::Create("Pole");
    pole.transform().SetPosition({6, 4, 30});
    pole.AddComponent<MeshFilter>(mesh);
    pole.AddComponent<MeshRenderer>(material);

    // Screen point of a world point 30 ahead of the camera (60° vertical field of view).
    auto screen = [](float x, float y) {
        const float half = 30.0f * std::tan(30.0f * 3.14159265f / 180.0f);
        return std::pair{static_cast<int>(W / 2 + x / (half * W / H) * (W / 2)),
                         static_cast<int>(H / 2 - (y - 10.0f) / half * (H / 2))};
    };
    auto green = [](const Rgb& p) { return p.g > 150 && p.r < 80 && p.b < 80; };
    const auto top = screen(6, 15), leanedTop = screen(7.9f, 15), foot = screen(6, 4.6f);

    RenderSettings::Get().SetGlobalVector("_PositionMoving", {1000, 0, 0, 0});
    auto upright = Draw();
    EXPECT_TRUE(green(At(upright, top.first, top.second)));
    EXPECT_FALSE(green(At(upright, leanedTop.first, leanedTop.second)));

    RenderSettings::Get().SetGlobalVector("_PositionMoving", {0, 4, 30, 0}); // 6 units to its left
    auto leaned = Draw();
    EXPECT_FALSE(green(At(leaned, top.first, top.second)));
    EXPECT_TRUE(green(At(leaned, leanedTop.first, leanedTop.second)));
    EXPECT_TRUE(green(At(leaned, foot.first, foot.second)));
}

TEST_P(RenderWindowTest, RenderOnlyMeshIsFreedAfterUploadAndStillDrawn)
{
    auto& box = *GameObject::Find("Box");
    const MeshPtr mesh = box.GetComponent<MeshFilter>()->mesh;
    mesh->renderOnly = true;
    const int triangles = mesh->triangleCount();
    const Bounds bounds = mesh->bounds();
    auto red = [](const Rgb& p) { return p.r > 150 && p.g < 80 && p.b < 80; };

    auto first = Draw();
    EXPECT_TRUE(red(At(first, W / 2, H / 2)));
    EXPECT_TRUE(mesh->dataReleased());
    EXPECT_TRUE(mesh->vertices.empty());
    EXPECT_TRUE(mesh->triangles.empty());
    EXPECT_EQ(mesh->triangleCount(), triangles);
    EXPECT_EQ(mesh->bounds().center, bounds.center);
    EXPECT_EQ(mesh->bounds().extents, bounds.extents);
    mesh->RecalculateBounds(); // nothing left to measure: the old bounds stay
    EXPECT_EQ(mesh->bounds().extents, bounds.extents);

    // Frames after the upload draw it from the GPU copy and are not culled for lack of triangles.
    auto second = Draw();
    EXPECT_TRUE(red(At(second, W / 2, H / 2)));

    // The object gone and another made on the same mesh, as when a scene is loaded again: drawn from
    // the copy the GPU still holds for the mesh.
    const MaterialPtr material = box.GetComponent<MeshRenderer>()->material;
    engine.DestroyImmediate(box);
    auto& again = GameObject::Create("Box");
    again.transform().SetPosition({0.0f, 10.0f, 30.0f});
    again.AddComponent<MeshFilter>(mesh);
    again.AddComponent<MeshRenderer>(material);
    auto reloaded = Draw();
    EXPECT_TRUE(red(At(reloaded, W / 2, H / 2)));

    // New data marked changed is uploaded again.
    mesh->renderOnly = false;
    mesh->Append(*MeshBuilder::Box({6, 6, 6}, Color::white()));
    EXPECT_FALSE(mesh->dataReleased());
    EXPECT_EQ(mesh->triangleCount(), triangles);
    auto third = Draw();
    EXPECT_TRUE(red(At(third, W / 2, H / 2)));
    EXPECT_FALSE(mesh->vertices.empty());
}

// A box whose vertices carry their faces' normals is lit per vertex; drawn double-sided it takes the
// per-pixel path. Both give the same picture, turned so three faces show at different brightness.
TEST_P(RenderWindowTest, FacetsLitPerVertexMatchThePerPixelPath)
{
    auto& box = *GameObject::Find("Box");
    box.transform().SetEulerAngles({25.0f, 40.0f, 0.0f});
    auto perVertex = Draw();
    box.GetComponent<MeshRenderer>()->material->doubleSided = true;
    auto perPixel = Draw();
    int worst = 0, lit = 0;
    for (int y = H / 2 - 40; y < H / 2 + 40; ++y)
        for (int x = W / 2 - 40; x < W / 2 + 40; ++x) {
            Rgb a = At(perVertex, x, y), b = At(perPixel, x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            lit += a.r > 200 ? 1 : 0;
        }
    EXPECT_LE(worst, 2);
    EXPECT_GT(lit, 50); // the sunward faces are bright, so the light was applied at all
}

// Twenty cubes sharing a mesh and a material go out as one instanced draw; given a material each they
// are drawn one by one. The two pictures are the same.
TEST_P(RenderWindowTest, SharedMeshAndMaterialDrawAsOneInstancedCall)
{
    GameObject::Find("Box")->SetActive(false);
    auto mesh = MeshBuilder::Box({1.5f, 1.5f, 1.5f}, Color::white());
    auto shared = Material::Create(Color(0.9f, 0.5f, 0.1f));
    std::vector<MeshRenderer*> cubes;
    for (int i = 0; i < 20; ++i) {
        auto& cube = GameObject::Create("Cube");
        cube.transform().SetPosition({static_cast<float>(i % 5) * 4.0f - 8.0f, 4.0f + static_cast<float>(i / 5) * 4.0f,
                                      30.0f + static_cast<float>(i)});
        cube.transform().SetEulerAngles({static_cast<float>(i) * 17.0f, static_cast<float>(i) * 29.0f, 0.0f});
        cube.transform().SetLocalScale({1.0f + static_cast<float>(i % 3) * 0.3f, 1.0f, 1.0f});
        cube.AddComponent<MeshFilter>(mesh);
        cubes.push_back(&cube.AddComponent<MeshRenderer>(shared));
    }
    auto instanced = Draw();
    const int instancedCalls = Renderer::Get().stats().drawCalls;
    EXPECT_EQ(Renderer::Get().stats().renderersDrawn, 21); // the cubes and the ground

    for (MeshRenderer* cube : cubes)
        cube->material = Material::Create(shared->color);
    auto oneByOne = Draw();
    EXPECT_EQ(Renderer::Get().stats().drawCalls, instancedCalls + 19);

    int worst = 0, orange = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb a = At(instanced, x, y), b = At(oneByOne, x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            orange += a.r > 2 * a.b + 40 ? 1 : 0;
        }
    EXPECT_LE(worst, 2);
    EXPECT_GT(orange, 400);
}

// Glyphs added after the first frame reach the screen (the atlas sends only the rows they wrote), and
// the ones already there stay.
TEST_P(RenderWindowTest, TextGainsNewGlyphsFrameByFrame)
{
    auto& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& labelObject = GameObject::Create("Label", &canvasObject.transform());
    labelObject.AddComponent<UiRect>().SetAnchored({0, 1}, {0, 0}, {1000, 500});
    auto& label = labelObject.AddComponent<Text>();
    label.fontSize = 300.0f;
    label.color = Color::white();
    label.alignment = TextAlignment::TopLeft;
    label.SetText("L");
    auto white = [](const Rgb& p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    auto count = [&](const std::vector<std::uint8_t>& px, std::vector<char>& mask) {
        int n = 0;
        mask.assign(static_cast<size_t>(W * 80), 0);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < W; ++x)
                if (white(At(px, x, y))) {
                    mask[static_cast<size_t>(y * W + x)] = 1;
                    ++n;
                }
        return n;
    };
    std::vector<char> first, second, third;
    const int l = count(Draw(), first);
    label.SetText("LW");
    const int lw = count(Draw(), second);
    label.SetText("LWM");
    const int lwm = count(Draw(), third);
    EXPECT_GT(l, 40);
    EXPECT_GT(lw, l + 40);
    EXPECT_GT(lwm, lw + 40);
    for (size_t i = 0; i < first.size(); ++i) {
        if (first[i]) {
            ASSERT_TRUE(second[i] && third[i]) << "the first glyph lost pixel " << i;
        }
    }
}

// A long runway reaching far behind the camera and past the far plane: only its slices in view are
// drawn, and the ground under the view still shows without gaps.
TEST_P(RenderWindowTest, LongMeshDrawsOnlyTheSlicesInView)
{
    GameObject::Find("Ground")->SetActive(false);
    GameObject::Find("Box")->SetActive(false);
    auto mesh = MeshBuilder::PlaneGrid(400.0f, 40000.0f, 4, 1000, Color::grey());
    const int total = mesh->triangleCount();
    auto& runway = GameObject::Create("Runway");
    runway.transform().SetPosition({0.0f, 0.0f, 0.0f});
    runway.AddComponent<MeshFilter>(mesh);
    runway.AddComponent<MeshRenderer>(Material::CreateUnlit(Color::white()));
    RenderSettings::Get().fog = false;

    auto px = Draw();
    const int drawn = Renderer::Get().stats().triangles;
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, total / 4) << "of " << total;
    const Color grey = Color::grey();
    for (int y : {H / 2 + 6, H / 2 + 40, H - 2})
        for (int x : {0, W / 2, W - 1}) {
            Rgb p = At(px, x, y);
            EXPECT_LT(Distance(p, grey), 12) << x << "," << y << ": " << p.r << "," << p.g << "," << p.b;
        }
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderWindowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "GLES30" : "GL33Core"; });

} // namespace
