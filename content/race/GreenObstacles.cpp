/*
 * Puts one obstacle on each long plain run of the track, away from the start and the stage gates,
 * and returns them in the order of the layout's segments. Each kind pairs a size with a function
 * that makes its mesh, and the same size feeds the collider, so what is seen and what is hit
 * agree. A single counter of placed obstacles picks kind, lane, turn and name, so the same layout
 * gives the same obstacles each time.
 */
#include "content/race/GreenObstacles.h"

#include "content/race/SceneKit.h"
#include "content/race/TrackLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshBuilder.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace content {

using engine::Color;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Vector3;
namespace Layer = engine::Layer;

namespace {

constexpr float kMinRunLength = 300.0f;  // shorter runs lead straight into a take-off
constexpr float kGateClearance = 250.0f; // riders come back 10 units past a gate and need room to start
constexpr float kStartClearance = 200.0f;

struct ObstacleKind {
    const char* name;
    Vector3 size; // of the box that strikes, base on the ground
    MeshPtr (*mesh)(const Vector3& size);
};

// A sphere of radius 0.5 is one unit across, so scaling it by size makes it fill the box. The
// smaller stone is half as big and centred at a quarter of the height, which puts its foot on the
// ground as well.
MeshPtr RockMesh(const Vector3& size)
{
    auto m = std::make_shared<Mesh>();
    const Color grey = Color::FromRGB(0x8D8D8D), dark = Color::FromRGB(0x6E6E6E);
    auto big = MeshBuilder::Sphere(0.5f, 7, 4, grey);
    MeshBuilder::Transform(*big, {0, size.y * 0.5f, 0}, {0, 20, 0}, size);
    m->Append(*big);
    auto small = MeshBuilder::Sphere(0.5f, 6, 4, dark);
    MeshBuilder::Transform(*small, {size.x * 0.35f, size.y * 0.25f, -size.z * 0.2f}, {0, 50, 0}, size * 0.5f);
    m->Append(*small);
    m->RecalculateBounds();
    return m;
}

// The thickness comes from size.y alone and size.z is not read, so a log's y and z must be equal
// for the collider to fit; 44 by 6 by 6 gives a radius of 3.
MeshPtr LogMesh(const Vector3& size)
{
    auto m = std::make_shared<Mesh>();
    auto log = MeshBuilder::Cylinder(size.y * 0.5f, size.x, 8, Color::FromRGB(0x795548));
    MeshBuilder::Transform(*log, {0, size.y * 0.5f, 0}, {0, 0, 90});
    m->Append(*log);
    for (float side : {-0.5f, 0.5f}) {
        // The pale discs are thinner than the log and centred on its ends, so half of their 0.3
        // shows as a cut face.
        auto end = MeshBuilder::Cylinder(size.y * 0.42f, 0.3f, 8, Color::FromRGB(0xD7B98E));
        MeshBuilder::Transform(*end, {side * size.x, size.y * 0.5f, 0}, {0, 0, 90});
        m->Append(*end);
    }
    m->RecalculateBounds();
    return m;
}

// Round like the log, so here too y and z must match. The bands have a radius of 5.2 on a bale of
// 5, which lifts them clear of its surface.
MeshPtr HayMesh(const Vector3& size)
{
    auto m = std::make_shared<Mesh>();
    auto bale = MeshBuilder::Cylinder(size.y * 0.5f, size.x, 10, Color::FromRGB(0xE8C35A));
    MeshBuilder::Transform(*bale, {0, size.y * 0.5f, 0}, {0, 0, 90});
    m->Append(*bale);
    for (float x : {-0.25f, 0.25f}) {
        auto band = MeshBuilder::Cylinder(size.y * 0.52f, 0.5f, 10, Color::FromRGB(0xB23A2A));
        MeshBuilder::Transform(*band, {x * size.x, size.y * 0.5f, 0}, {0, 0, 90});
        m->Append(*band);
    }
    m->RecalculateBounds();
    return m;
}

MeshPtr CrateMesh(const Vector3& size)
{
    auto m = std::make_shared<Mesh>();
    const Color wood = Color::FromRGB(0xA1663A), edge = Color::FromRGB(0x6D4321);
    // For a width of 20 each crate is 9.5 wide and centred at 5 either side, leaving a gap of 0.5
    // between the lower two.
    const float half = size.x * 0.5f;
    // Two crates side by side and one on top.
    for (float x : {-half * 0.5f, half * 0.5f})
        m->Append(*MeshBuilder::Box({half * 0.95f, size.y * 0.5f, size.z}, wood), {x, size.y * 0.25f, 0});
    m->Append(*MeshBuilder::Box({half * 0.95f, size.y * 0.5f, size.z * 0.9f}, edge), {0, size.y * 0.75f, 0});
    m->RecalculateBounds();
    return m;
}

const std::array<ObstacleKind, 4>& Kinds()
{
    static const std::array<ObstacleKind, 4> kinds = {{
        {"Rock", {16, 11, 14}, &RockMesh},
        {"Log", {44, 6, 6}, &LogMesh},
        {"HayBale", {18, 10, 10}, &HayMesh},
        {"Crates", {20, 14, 10}, &CrateMesh},
    }};
    return kinds;
}

// Across the track, in turn: never twice in the same lane, never on the berms.
constexpr std::array<float, 11> kLanes = {-120, 80, 240, -280, 10, 170, -60, 320, -210, 110, -340};

// The margin is uneven, shorter before a gate than after it. For a gate at 1000 it rejects z
// between 920 and 1250, both ends excluded.
bool NearAGate(const TrackLayout& layout, float z)
{
    for (float gate : layout.stageEndZ)
        if (z > gate - 80.0f && z < gate + kGateClearance)
            return true;
    return false;
}

} // namespace

std::vector<engine::Ref<engine::GameObject>> PlaceGreenObstacles(const TrackLayout& layout, engine::Transform* parent)
{
    // Made on the first call and shared from then on, so changing one obstacle's mesh would change
    // all of its kind.
    static const std::array<MeshPtr, 4> meshes = [] {
        std::array<MeshPtr, 4> out;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = Kinds()[i].mesh(Kinds()[i].size);
        return out;
    }();

    std::vector<engine::Ref<engine::GameObject>> placed;
    auto& root = Child("Obstacles", parent);
    // Counts obstacles placed, not segments seen: a skipped run uses up no kind or lane.
    int n = 0;
    for (const auto& s : layout.segments) {
        if (s.kind != ProfileSegment::Kind::Run || s.length() < kMinRunLength)
            continue;
        // Two thirds of the way along: riders have settled from the last landing and see it coming.
        const float z = s.z0 + s.length() * 0.62f;
        // Reads the tenth stage end, so the layout must hold at least ten; nothing is placed
        // beyond it.
        if (z < layout.stageStartZ[0] + kStartClearance || NearAGate(layout, z) || z > layout.stageEndZ[9])
            continue;
        const size_t kind = static_cast<size_t>(n) % Kinds().size();
        const ObstacleKind& k = Kinds()[kind];
        // Four kinds against eleven lanes: the same pairing returns only after 44 obstacles. The
        // sixth, n = 5, is a log at x = 10.
        const float x = kLanes[static_cast<size_t>(n) % kLanes.size()];

        auto& prop = Child(std::string(k.name) + std::to_string(n + 1), &root.transform(), layout.PointAt(x, z),
                           Layer::Obstracle);
        // A falling grade is negative and gives a positive pitch, nose down: -0.1 becomes about
        // 5.7 degrees. The yaw beside it cycles through -12, 0 and 12.
        const float pitch = std::atan(-s.grade()) * 57.29578f; // sits on the slope
        prop.transform().SetEulerAngles({pitch, (n % 3 - 1) * 12.0f, 0});
        auto& box = prop.AddComponent<engine::BoxCollider>();
        box.size = k.size;
        // Box and model are both sunk by 0.5, so no gap shows under the base; move them together.
        // The rock's box then spans from -0.5 to 10.5.
        box.center = {0, k.size.y * 0.5f - 0.5f, 0};
        MeshObject("Model", meshes[kind], &prop.transform(), {0, -0.5f, 0}, nullptr, Layer::Obstracle);
        placed.emplace_back(&prop);
        ++n;
    }
    return placed;
}

} // namespace content
