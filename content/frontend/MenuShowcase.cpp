/*
 * Builds the main menu's planet display as one combined mesh, plus the pose clip for the rider.
 * PlanetSetMesh lays down the island and the track, then walks an arc and has Prop add one object
 * per spot in the style of the level type. Parts go through Add, which turns, scales and appends
 * them. Nothing is random: the look, type and planet number fully decide the mesh, so the same
 * input gives the same scenery.
 */
#include "content/frontend/MenuShowcase.h"

#include "engine/math/Mathf.h"
#include "engine/render/MeshBuilder.h"

#include <cmath>

namespace content {

using engine::Color;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Vector3;

namespace {

constexpr float kIslandRadius = 34.0f;

// Changes the part itself before copying it in, so pass a freshly built mesh and not one used
// elsewhere. Rotation and scale act about the part's own origin, and the move to its place comes
// last.
void Add(Mesh& into, const MeshPtr& part, const Vector3& at, const Vector3& euler = {}, const Vector3& scale = {1, 1, 1})
{
    MeshBuilder::Transform(*part, {}, euler, scale);
    into.Append(*part, at);
}

// One prop of the planet's kind, about 4 to 14 units tall, standing on y = 0.
void Prop(Mesh& m, LevelType type, const ShowcasePlanet& look, const Vector3& at, float size, int variant)
{
    const Color a = look.propMain, b = look.propAccent;
    // Upright parts sit at half their height so that they stand on the ground: the 7 unit cactus
    // trunk is placed at y = 3.5. Offsets are multiplied by size as well, or the pieces would
    // drift apart on larger props.
    switch (type) {
    case LevelType::desertLevel: // cactus, or a sandstone rock
        if (variant % 2 == 0) {
            Add(m, MeshBuilder::Cylinder(0.9f * size, 7 * size, 7, a), at + Vector3(0, 3.5f * size, 0));
            Add(m, MeshBuilder::Cylinder(0.55f * size, 3 * size, 6, a), at + Vector3(1.4f * size, 4.5f * size, 0));
            Add(m, MeshBuilder::Box({1.6f * size, 0.7f * size, 0.7f * size}, a), at + Vector3(0.8f * size, 3 * size, 0));
        } else {
            Add(m, MeshBuilder::Sphere(2.6f * size, 6, 4, b), at + Vector3(0, 1.2f * size, 0), {0, 30, 0}, {1.3f, 0.8f, 1});
        }
        break;
    case LevelType::lavaLevel: // dark spire with a glowing tip, or an ember rock
        Add(m, MeshBuilder::Cone(2.2f * size, 10 * size, 6, a), at + Vector3(0, 5 * size, 0));
        // Spans 7.95 to 10.45 at size 1 and is wider there than the spire, so it covers the
        // spire's point at 10.
        Add(m, MeshBuilder::Cone(0.9f * size, 2.5f * size, 6, b), at + Vector3(0, 9.2f * size, 0));
        if (variant % 2)
            Add(m, MeshBuilder::Sphere(1.2f * size, 5, 3, b), at + Vector3(2.5f * size, 0.6f * size, 0));
        break;
    case LevelType::kryptoLevel: // crystal clusters
        for (int i = 0; i < 3; ++i) {
            // Each cluster has heights 6, 9 and 12 times size, and variant only shifts their
            // order: variant 1 gives 9, 12, 6.
            float h = (6.0f + 3.0f * static_cast<float>((i + variant) % 3)) * size;
            Add(m, MeshBuilder::Cone(1.0f * size, h, 5, i == 1 ? b : a), at + Vector3((i - 1) * 1.3f * size, h * 0.5f, 0),
                {0, 0, (i - 1) * 16.0f});
        }
        break;
    case LevelType::retroLevel: // neon pillars and floating cubes
        Add(m, MeshBuilder::Box({1.4f * size, 9 * size, 1.4f * size}, a), at + Vector3(0, 4.5f * size, 0));
        // Turned on its corner the cube reaches 1.91 from its centre at size 1, so its lowest
        // point stays above the pillar's top at 9.
        Add(m, MeshBuilder::Box({2.2f * size, 2.2f * size, 2.2f * size}, variant % 2 ? b : a),
            at + Vector3(0, 11 * size, 0), {45, 45, 0});
        break;
    case LevelType::candyLevel: // lollipops and gumdrops
        if (variant % 2 == 0) {
            Add(m, MeshBuilder::Cylinder(0.25f * size, 7 * size, 5, Color::white()), at + Vector3(0, 3.5f * size, 0));
            // Only even variants get here, so the test on 4 alternates the colour from one
            // lollipop to the next. The quarter turn stands the disc on its edge.
            Add(m, MeshBuilder::Cylinder(2.4f * size, 0.6f * size, 12, variant % 4 ? a : b), at + Vector3(0, 8.5f * size, 0),
                {90, 0, 0});
        } else {
            Add(m, MeshBuilder::Sphere(2.0f * size, 8, 5, b), at + Vector3(0, 1.0f * size, 0), {}, {1, 0.8f, 1});
        }
        break;
    case LevelType::snowLevel: // snowy pines
    case LevelType::forestLevel: // tall dark pines
    case LevelType::greenLevel:
    case LevelType::highGrassLevel:
    default: {
        // Snow and forest grow pines only; the other types handled here mix in a pine at every
        // third variant and round trees elsewhere.
        const bool pine = type == LevelType::snowLevel || type == LevelType::forestLevel || variant % 3 == 0;
        Add(m, MeshBuilder::Cylinder(0.6f * size, 3 * size, 6, Color::FromRGB(0x6D4C41)), at + Vector3(0, 1.5f * size, 0));
        if (pine) {
            Add(m, MeshBuilder::Cone(3.2f * size, 6 * size, 7, a), at + Vector3(0, 5 * size, 0));
            Add(m, MeshBuilder::Cone(2.4f * size, 4.5f * size, 7, type == LevelType::snowLevel ? b : a),
                at + Vector3(0, 8 * size, 0));
        } else {
            Add(m, MeshBuilder::Sphere(3.4f * size, 7, 5, a), at + Vector3(0, 5.6f * size, 0));
            if (type == LevelType::highGrassLevel)
                Add(m, MeshBuilder::Sphere(0.8f * size, 5, 3, b), at + Vector3(1.5f * size, 7.5f * size, 2.0f * size));
        }
        break;
    }
    case LevelType::waterLevel: // coral and a buoy
        if (variant % 2 == 0) {
            for (int i = 0; i < 3; ++i)
                Add(m, MeshBuilder::Cylinder(0.5f * size, (4.0f + i) * size, 5, a), at + Vector3((i - 1) * 1.0f * size, (2.0f + 0.5f * i) * size, 0),
                    {0, 0, (i - 1) * 25.0f});
        } else {
            Add(m, MeshBuilder::Sphere(1.8f * size, 6, 4, b), at + Vector3(0, 1.2f * size, 0));
        }
        break;
    }
}

} // namespace

MeshPtr PlanetSetMesh(const ShowcasePlanet& look, LevelType type, int planet)
{
    auto m = std::make_shared<Mesh>();
    // The island: a flat top with darker sides and a rim below.
    Add(*m, MeshBuilder::Cylinder(kIslandRadius, 4.0f, 18, look.ground), {0, -2.0f, 0});
    // Turned upside down, so the wide end meets the cylinder's underside at y = -4 and the point
    // hangs at -30.
    Add(*m, MeshBuilder::Cone(kIslandRadius * 0.97f, 26.0f, 18, look.groundEdge), {0, -17.0f, 0}, {180, 0, 0});
    // The water's surface lies at y = -1.3, below the island's top at 0, so the sand stays dry.
    if (type == LevelType::waterLevel) // a lagoon round the sand
        Add(*m, MeshBuilder::Cylinder(kIslandRadius * 2.6f, 0.6f, 24, Color::FromRGB(0x4FC3F7)), {0, -1.6f, 0});
    if (type == LevelType::lavaLevel) // lava cracks across the rock
        for (int i = 0; i < 3; ++i)
            Add(*m, MeshBuilder::Box({30.0f, 0.2f, 1.0f}, look.propAccent), {0, 0.05f, -6.0f + 7.0f * i}, {0, 25.0f - 30.0f * i, 0});
    // A short run of track toward the camera: the race starts here.
    Add(*m, MeshBuilder::Box({9.0f, 0.3f, 40.0f}, Color::Lerp(Color::FromRGB(0x8D8D8D), look.ground, 0.35f)), {0, 0.1f, -8.0f});
    // The track is 4.5 wide to each side, so rails 0.6 wide centred at 4.8 start exactly at its
    // edge.
    for (int s : {-1, 1})
        Add(*m, MeshBuilder::Box({0.6f, 0.6f, 40.0f}, Color::white()), {s * 4.8f, 0.35f, -8.0f});
    // Props on an arc behind the rider, bigger toward the back, the same places on every planet.
    for (int i = 0; i < 11; ++i) {
        const float t = static_cast<float>(i) / 10.0f;
        // Eleven spots 30 degrees apart, measured from +z: i = 5 lies straight behind the rider,
        // and the gap of 60 degrees is left on the camera's side.
        const float angle = engine::Mathf::Lerp(-150.0f, 150.0f, t) * engine::Mathf::Deg2Rad;
        // Odd spots sit at radius 21.08 and even ones at 27.88, which staggers the arc in two
        // rows.
        const float r = (i % 2 ? 0.62f : 0.82f) * kIslandRadius;
        const Vector3 at(r * std::sin(angle), 0, r * std::cos(angle) + 4.0f);
        // The size cycles through 0.75, 1.0 and 1.25. Spot 5 gets 1.25 on planet 0 but 0.75 on
        // planet 1.
        const float size = 0.75f + 0.25f * static_cast<float>((i * 7 + planet) % 3);
        // The limit of 7 leaves 1.9 units beyond the rails' outer edge at 5.1.
        if (std::fabs(at.x) < 7.0f && at.z < 10.0f)
            continue; // keep the track and the rider clear
        Prop(*m, type, look, at, size, i + planet);
    }
    // Has to follow the last Add, so that the bounds take in the props too.
    m->RecalculateBounds();
    return m;
}

engine::AnimationClipPtr ShowcasePose()
{
    auto clip = std::make_shared<engine::AnimationClip>("ShowcasePose");
    clip->AddEulerKey("Hips", 0.0f, {0, 0, 0});
    // The chest's tilt of -2 is cancelled by the head's 2, which keeps the head level.
    clip->AddEulerKey("Hips/Chest", 0.0f, {-2, 0, 0});
    clip->AddEulerKey("Hips/Chest/Head", 0.0f, {2, 0, 0});
    clip->AddEulerKey("Hips/Chest/ArmL", 0.0f, {0, 0, -10});
    // The only bone with two keys: the raised right arm swings from 150 to 120 degrees over one
    // second while the others have a single fixed pose.
    clip->AddEulerKey("Hips/Chest/ArmR", 0.0f, {0, 0, 150});
    clip->AddEulerKey("Hips/Chest/ArmR", 1.0f, {0, 0, 120});
    clip->AddEulerKey("Hips/LegL", 0.0f, {0, 0, -6});
    clip->AddEulerKey("Hips/LegR", 0.0f, {0, 0, 6});
    return clip;
}

} // namespace content
