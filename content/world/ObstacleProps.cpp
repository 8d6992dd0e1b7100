/*
 * Describes each planet's obstacles as lists of simple shapes and turns them into prefabs. A
 * recipe is merged into one mesh with a box collider around it, made the first time its prefab is
 * built. The same recipes feed two lists: obstacles placed on the ground, which get an Aligner,
 * and obstacles thrown in waves, which get a SpawnnedObstracleAgent and start out inactive. Both
 * lists are filled once per planet and kept. The spawner takes the second list together with the
 * planet's tuning.
 */
#include "content/world/ObstacleProps.h"

#include "content/race/SceneKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshBuilder.h"
#include "game/world/Aligner.h"
#include "game/world/ObstracleSpawner.h"
#include "game/world/SpawnnedObstracleAgent.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Prefab;
using engine::Vector3;

namespace {

// A new shape needs its case in BuildPropMesh, or piece stays null there and is dereferenced.
enum class Shape { Box, Ball, Cylinder, Cone };

// One primitive of a prop: size is the box, the ball's radii, or (radius, height) of a cylinder or
// cone; at is where its centre sits above the prop's base.
struct Part {
    Shape shape;
    Vector3 size;
    Vector3 at;
    Vector3 euler{};
    std::uint32_t rgb = 0xFFFFFF;
    int segments = 7;
};

// The sets fill this by position: false, 0.2f, 0.15f after the parts are canAlign, scaleMin and
// scaleMax. A recipe that ends after its parts keeps the defaults, so a new field belongs at the
// end.
struct PropRecipe {
    std::string name;
    std::vector<Part> parts;
    bool canAlign = true; // tilt to the slope; otherwise sunk 8 units with a random heading
    float scaleMin = 0.9f;
    float scaleMax = 0.3f;
    bool scaledZ = false;
};

// Each primitive is turned about its own centre and only then moved by at; turning it after the
// move would swing it around the prop's base.
MeshPtr BuildPropMesh(const std::vector<Part>& parts)
{
    auto mesh = std::make_shared<Mesh>();
    for (const Part& p : parts) {
        const Color c = Color::FromRGB(p.rgb);
        MeshPtr piece;
        switch (p.shape) {
        case Shape::Box:
            piece = MeshBuilder::Box(p.size, c);
            MeshBuilder::Transform(*piece, {}, p.euler);
            break;
        case Shape::Ball:
            // A unit sphere, stretched below to the three radii. The second count is half the
            // segments plus one, at least 3: 8 segments give 5, 4 give 3.
            piece = MeshBuilder::Sphere(1.0f, p.segments, std::max(3, p.segments / 2 + 1), c);
            MeshBuilder::Transform(*piece, {}, p.euler, p.size);
            break;
        case Shape::Cylinder:
            piece = MeshBuilder::Cylinder(p.size.x, p.size.y, p.segments, c);
            MeshBuilder::Transform(*piece, {}, p.euler);
            break;
        case Shape::Cone:
            piece = MeshBuilder::Cone(p.size.x, p.size.y, p.segments, c);
            MeshBuilder::Transform(*piece, {}, p.euler);
            break;
        }
        mesh->Append(*piece, p.at);
    }
    // BuildObstacleObject sizes its collider from these bounds, so they have to be up to date
    // before the mesh is returned.
    mesh->RecalculateBounds();
    mesh->name = "Obstacle";
    return mesh;
}

// The obstacle object itself: its mesh and a solid box around it on the obstacle layer.
GameObject& BuildObstacleObject(const std::string& name, const MeshPtr& mesh)
{
    auto& go = MeshObject(name, mesh, nullptr, {}, nullptr, engine::Layer::Obstracle);
    auto& box = go.AddComponent<engine::BoxCollider>();
    // One box covers the whole prop, gaps included: the Fence gets 12 by 6 by 1.2 centred at (0,
    // 3, 0), so nothing passes between its rails.
    box.size = mesh->bounds().size();
    box.center = mesh->bounds().center;
    return go;
}

Prefab PlacedPrefab(const PropRecipe& recipe)
{
    // Copies of the prefab share one mesh, built on first use.
    return Prefab(recipe.name, [recipe, mesh = std::make_shared<MeshPtr>()]() -> GameObject& {
        // The lambda holds its own copy of the recipe, since the set it came from is gone by now.
        if (!*mesh)
            *mesh = BuildPropMesh(recipe.parts);
        auto& go = BuildObstacleObject(recipe.name, *mesh);
        auto& aligner = go.AddComponent<Aligner>();
        aligner.canAlign = recipe.canAlign;
        aligner.scaleMin = recipe.scaleMin;
        aligner.scaleMax = recipe.scaleMax;
        aligner.scaledZ = recipe.scaledZ;
        return go;
    });
}

// A spawned prop gets no Aligner, so canAlign and the recipe's scale fields are not passed on; the
// agent takes the scale argument instead. Its mesh is separate from the placed version's.
Prefab SpawnedPrefab(const PropRecipe& recipe, float scale)
{
    return Prefab(recipe.name + "Spawned", [recipe, scale, mesh = std::make_shared<MeshPtr>()]() -> GameObject& {
        if (!*mesh)
            *mesh = BuildPropMesh(recipe.parts);
        auto& go = BuildObstacleObject(recipe.name, *mesh);
        go.AddComponent<SpawnnedObstracleAgent>().scale = scale;
        // Stored inactive: a copy wakes when a wave first spawns it, not when the pool is made.
        go.SetActive(false);
        return go;
    });
}

// --- Shared shapes -----------------------------------------------------------------------------------

Part Rock(float r, std::uint32_t rgb, Vector3 squash = {1.0f, 0.7f, 0.9f})
{
    // The centre sits at 0.7 of the upright radius, which sinks the rock a little: r = 5.5 with
    // the default squash gives an upright radius of 3.85, a centre at 2.695 and a lowest point at
    // -1.155.
    return {Shape::Ball, Vector3(r * squash.x, r * squash.y, r * squash.z), {0, r * squash.y * 0.7f, 0}, {0, 20, 0},
            rgb, 6};
}

std::vector<Part> PineTree(std::uint32_t trunk, std::uint32_t low, std::uint32_t high, float h)
{
    // The parts overlap so that no gap shows: for h = 20 the trunk reaches from 0 to 6, the lower
    // cone from 4 to 14 and the upper one from 10.4 to 18.4, so the tree ends below h.
    return {{Shape::Cylinder, {1.1f, h * 0.3f, 0}, {0, h * 0.15f, 0}, {}, trunk, 6},
            {Shape::Cone, {h * 0.28f, h * 0.5f, 0}, {0, h * 0.45f, 0}, {}, low, 7},
            {Shape::Cone, {h * 0.2f, h * 0.4f, 0}, {0, h * 0.72f, 0}, {}, high, 7}};
}

std::vector<Part> LogAcross(float length, float r, std::uint32_t bark, std::uint32_t cut)
{
    // Turned 90 about z, the cylinder lies along x, and a centre at r rests it on the ground. The
    // cut disc is centred on the end at +x, so half its 0.3 thickness stands out; the other end
    // has none.
    return {{Shape::Cylinder, {r, length, 0}, {0, r, 0}, {0, 0, 90}, bark, 8},
            {Shape::Cylinder, {r * 0.8f, 0.3f, 0}, {length * 0.5f, r, 0}, {0, 0, 90}, cut, 8}};
}

std::vector<Part> Crystal(std::uint32_t a, std::uint32_t b, float h)
{
    // An upright spike with two shorter ones leaning away from it: a negative turn about z tips
    // the top towards +x, where the second stands, a positive one towards -x. For h = 24 the
    // heights are 24, 16.8 and 14.4.
    return {{Shape::Cone, {h * 0.16f, h, 0}, {0, h * 0.5f, 0}, {}, a, 5},
            {Shape::Cone, {h * 0.11f, h * 0.7f, 0}, {h * 0.12f, h * 0.32f, 0}, {0, 0, -18}, b, 5},
            {Shape::Cone, {h * 0.1f, h * 0.6f, 0}, {-h * 0.1f, h * 0.28f, h * 0.05f}, {12, 0, 16}, a, 5}};
}

// --- The planets' sets -------------------------------------------------------------------------------

std::vector<PropRecipe> GreenSet()
{
    // The bale's second cylinder is narrower but 7.2 long against 7, so it shows as a disc
    // standing out 0.1 at each end.
    return {
        {"Boulder", {Rock(5.5f, 0x8D8F8A), Rock(3.0f, 0x6F726C, {1.2f, 0.8f, 1.0f})}},
        {"HayBale", {{Shape::Cylinder, {4.2f, 7.0f, 0}, {0, 4.2f, 0}, {0, 0, 90}, 0xE8C35A, 9},
                     {Shape::Cylinder, {3.6f, 7.2f, 0}, {0, 4.2f, 0}, {0, 0, 90}, 0xD4A73C, 9}}},
        {"Stump", {{Shape::Cylinder, {3.2f, 4.5f, 0}, {0, 2.25f, 0}, {}, 0x7A5230, 8},
                   {Shape::Cylinder, {2.7f, 0.3f, 0}, {0, 4.6f, 0}, {}, 0xD9B27C, 8}}},
        {"Fence", {{Shape::Box, {1.2f, 6, 1.2f}, {-5, 3, 0}, {}, 0x8B5A2B},
                   {Shape::Box, {1.2f, 6, 1.2f}, {5, 3, 0}, {}, 0x8B5A2B},
                   {Shape::Box, {12, 1.1f, 0.6f}, {0, 4.5f, 0}, {}, 0xC89B62},
                   {Shape::Box, {12, 1.1f, 0.6f}, {0, 2.2f, 0}, {}, 0xC89B62}}},
    };
}

std::vector<PropRecipe> DesertSet()
{
    // Each cactus arm is an upright cylinder plus a short one turned 90 about z that joins it to
    // the trunk, so moving an arm means moving both.
    return {
        {"Cactus", {{Shape::Cylinder, {1.6f, 13, 0}, {0, 6.5f, 0}, {}, 0x3F8F3A, 7},
                    {Shape::Cylinder, {1.0f, 5, 0}, {-2.6f, 7.5f, 0}, {}, 0x4CA044, 6},
                    {Shape::Cylinder, {1.0f, 2.6f, 0}, {-1.5f, 5.4f, 0}, {0, 0, 90}, 0x4CA044, 6},
                    {Shape::Cylinder, {1.0f, 4, 0}, {2.6f, 9.0f, 0}, {}, 0x4CA044, 6},
                    {Shape::Cylinder, {1.0f, 2.6f, 0}, {1.5f, 7.4f, 0}, {0, 0, 90}, 0x4CA044, 6}}},
        {"SandstonePillar", {{Shape::Box, {6, 26, 6}, {0, 13, 0}, {0, 15, 3}, 0xD98E4A},
                             {Shape::Box, {7.5f, 3, 7.5f}, {0, 24, 0}, {0, 40, 0}, 0xC0703A}},
         false, 0.2f, 0.15f},
        {"Tumbleweed", {{Shape::Ball, {3.8f, 3.4f, 3.8f}, {0, 3.4f, 0}, {0, 0, 0}, 0xA88A55, 6},
                        {Shape::Ball, {3.0f, 2.8f, 3.2f}, {0.6f, 3.6f, 0.4f}, {30, 40, 0}, 0x8C6E3E, 5}}},
        {"BleachedBones", {{Shape::Box, {10, 1.4f, 1.4f}, {0, 0.8f, 0}, {0, 20, 0}, 0xEFE6D2},
                           {Shape::Box, {1.2f, 5, 1.2f}, {-3, 2.6f, 0}, {0, 0, 15}, 0xE4D9C0},
                           {Shape::Box, {1.2f, 5, 1.2f}, {0, 2.8f, 0}, {0, 0, -10}, 0xE4D9C0},
                           {Shape::Box, {1.2f, 5, 1.2f}, {3, 2.6f, 0}, {0, 0, 12}, 0xE4D9C0}}},
    };
}

std::vector<PropRecipe> LavaSet()
{
    // The basalt columns, 30, 26 and 22 tall, have their centres at half their height so that all
    // start from the base; a new height needs a new centre.
    return {
        {"ObsidianShard", Crystal(0x1C1622, 0x3A2030, 24.0f), false, 0.2f, 0.15f},
        {"MagmaRock", {Rock(5.0f, 0x3B2724), {Shape::Ball, {2.2f, 1.2f, 2.2f}, {0, 3.4f, 0}, {}, 0xFF6A1A, 6}}},
        {"Vent", {{Shape::Cone, {6, 7, 0}, {0, 3.5f, 0}, {}, 0x4A2E2A, 8},
                  {Shape::Cylinder, {1.8f, 1.0f, 0}, {0, 7.0f, 0}, {}, 0xFFA21F, 8}}},
        {"BasaltColumns", {{Shape::Cylinder, {2.0f, 30, 0}, {0, 15, 0}, {}, 0x2B2A2E, 6},
                           {Shape::Cylinder, {2.0f, 26, 0}, {3.4f, 13, 0}, {}, 0x36343A, 6},
                           {Shape::Cylinder, {2.0f, 22, 0}, {1.6f, 11, 2.9f}, {}, 0x232226, 6}},
         false, 0.2f, 0.15f},
    };
}

std::vector<PropRecipe> HighGrassSet()
{
    std::vector<Part> tuft;
    for (int i = 0; i < 7; ++i) {
        // Blades stand on three feet only, as dx and dz both follow from i % 3: (-1.6, 0), (0,
        // 1.3) and (1.6, -1.3). Blades on one foot also share their height and tilt, so the 51
        // degree step spreads them.
        float a = static_cast<float>(i) * 51.0f;
        float dx = 1.6f * static_cast<float>((i % 3) - 1), dz = 1.3f * static_cast<float>(((i + 1) % 3) - 1);
        // The u suffixes keep the chosen colour unsigned, since a brace initialiser doesn't take a
        // non-constant int for a std::uint32_t.
        tuft.push_back({Shape::Cone, {0.9f, 12.0f + static_cast<float>(i % 3) * 3.0f, 0}, {dx, 6.5f, dz},
                        {dz * 5.0f, a, -dx * 5.0f}, (i % 2) ? 0x7DBA3Au : 0x5E9E2Au, 4});
    }
    return {
        {"GiantTuft", tuft},
        {"Mushroom", {{Shape::Cylinder, {1.4f, 6, 0}, {0, 3, 0}, {}, 0xF2EAD8, 7},
                      {Shape::Ball, {5, 2.6f, 5}, {0, 6.4f, 0}, {}, 0xD8442F, 8},
                      {Shape::Ball, {0.8f, 0.5f, 0.8f}, {2.0f, 8.2f, 0.6f}, {}, 0xFFFFFF, 5},
                      {Shape::Ball, {0.7f, 0.5f, 0.7f}, {-1.6f, 8.3f, -1.2f}, {}, 0xFFFFFF, 5}}},
        {"MossyLog", LogAcross(13.0f, 2.4f, 0x6B4A2E, 0xC9A26B)},
        {"Anthill", {{Shape::Cone, {5.5f, 6, 0}, {0, 3, 0}, {}, 0x9C6B3C, 8}}},
    };
}

std::vector<PropRecipe> FallguysSet()
{
    // The pillar's cylinders are 4 tall and centred at 2, 6 and 10, so they meet at 4 and 8 and
    // end at 12 under the cap.
    return {
        {"Bumper", {{Shape::Cylinder, {4.5f, 3, 0}, {0, 1.5f, 0}, {}, 0xFF4FA3, 10},
                    {Shape::Ball, {4.2f, 3.0f, 4.2f}, {0, 3.2f, 0}, {}, 0xFFD23F, 10}}},
        {"StripedPillar", {{Shape::Cylinder, {2.4f, 4, 0}, {0, 2, 0}, {}, 0x37C6F4, 10},
                           {Shape::Cylinder, {2.4f, 4, 0}, {0, 6, 0}, {}, 0xFFFFFF, 10},
                           {Shape::Cylinder, {2.4f, 4, 0}, {0, 10, 0}, {}, 0x37C6F4, 10},
                           {Shape::Ball, {2.6f, 1.6f, 2.6f}, {0, 12.2f, 0}, {}, 0xFF4FA3, 10}}},
        {"FoamBlock", {{Shape::Box, {7, 5, 7}, {0, 2.5f, 0}, {}, 0x8A5CF6},
                       {Shape::Box, {7.2f, 1.2f, 7.2f}, {0, 5.2f, 0}, {}, 0xFFE14D}}},
    };
}

std::vector<PropRecipe> KryptoSet()
{
    // The Monolith's strips are 2.1 deep against the box's 2, so they stand out 0.05 on both sides
    // and don't share a plane with it. Firewall is the one recipe that sets scaledZ, through its
    // fourth closing value.
    return {
        {"CrystalCluster", Crystal(0x9B5CFF, 0x4BE3C1, 22.0f), false, 0.2f, 0.15f},
        {"Monolith", {{Shape::Box, {5, 14, 2}, {0, 7, 0}, {}, 0x1C2A44},
                      {Shape::Box, {4, 0.7f, 2.1f}, {0, 10, 0}, {}, 0x41F0FF},
                      {Shape::Box, {4, 0.7f, 2.1f}, {0, 6, 0}, {}, 0x41F0FF}}},
        {"Firewall", {{Shape::Box, {3, 14, 1.5f}, {0, 7, 0}, {}, 0x2A1B4D},
                      {Shape::Box, {3.2f, 1.0f, 1.6f}, {0, 13.6f, 0}, {}, 0xFF3DF2}},
         false, 0.2f, 0.15f, true},
        {"DataCube", {{Shape::Box, {6, 6, 6}, {0, 3, 0}, {0, 45, 0}, 0x3B7BFF},
                      {Shape::Box, {6.4f, 0.8f, 6.4f}, {0, 3, 0}, {0, 45, 0}, 0x9CFFEF}}},
    };
}

std::vector<PropRecipe> RetroSet()
{
    // Four segments make the neon cone a pyramid. At the band's height of 5.6 it has narrowed to a
    // radius of about 1.18, so the band's 1.55 wraps around it.
    return {
        {"ArcadeCabinet", {{Shape::Box, {5, 10, 4}, {0, 5, 0}, {}, 0x2E2A6B},
                           {Shape::Box, {4.2f, 3, 0.4f}, {0, 7, -2.1f}, {}, 0x00FFD5},
                           {Shape::Box, {5.2f, 1.2f, 2}, {0, 4.6f, -2.4f}, {}, 0xFF2E88}}},
        {"PixelStack", {{Shape::Box, {4, 4, 4}, {-2, 2, 0}, {}, 0xFF2E88}, {Shape::Box, {4, 4, 4}, {2, 2, 0}, {}, 0xFFD300},
                        {Shape::Box, {4, 4, 4}, {0, 6, 0}, {}, 0x00C2FF}}},
        {"NeonCone", {{Shape::Box, {6, 0.8f, 6}, {0, 0.4f, 0}, {}, 0x141414},
                      {Shape::Cone, {2.6f, 9, 0}, {0, 5.2f, 0}, {}, 0xFF7A00, 4},
                      {Shape::Cylinder, {1.55f, 1.0f, 0}, {0, 5.6f, 0}, {}, 0xF4F4F4, 4}}},
        {"Glitch", {{Shape::Box, {2, 20, 2}, {0, 10, 0}, {}, 0xFF00AA}, {Shape::Box, {2, 16, 2}, {2.4f, 8, 0}, {}, 0x00FFEE}},
         false, 0.2f, 0.15f},
    };
}

std::vector<PropRecipe> CandySet()
{
    std::vector<Part> cane;
    for (int i = 0; i < 6; ++i)
        cane.push_back({Shape::Cylinder, {1.0f, 2.2f, 0}, {0, 1.1f + 2.2f * static_cast<float>(i), 0}, {},
                        (i % 2) ? 0xFFFFFFu : 0xE5252Au, 8});
    // The shaft ends at 13.2. Turned by -60, this piece leads from its top over to about (2.9,
    // 14.5), and the next, at -150, bends down to about (3.8, 11.3). Another shaft height means
    // moving both.
    cane.push_back({Shape::Cylinder, {1.0f, 3.4f, 0}, {1.4f, 13.6f, 0}, {0, 0, -60}, 0xFFFFFF, 8});
    cane.push_back({Shape::Cylinder, {1.0f, 2.6f, 0}, {3.1f, 12.4f, 0}, {0, 0, -150}, 0xE5252A, 8});
    return {
        {"CandyCane", cane},
        {"Lollipop", {{Shape::Cylinder, {0.5f, 10, 0}, {0, 5, 0}, {}, 0xFFFFFF, 6},
                      {Shape::Cylinder, {4.5f, 1.4f, 0}, {0, 12.5f, 0}, {90, 0, 0}, 0xFF6EC7, 12},
                      {Shape::Cylinder, {2.6f, 1.5f, 0}, {0, 12.5f, 0}, {90, 0, 0}, 0xFFF176, 12}}},
        {"Gumdrop", {{Shape::Ball, {4.5f, 4.0f, 4.5f}, {0, 2.2f, 0}, {}, 0x66E08A, 8},
                     {Shape::Ball, {3.2f, 3.0f, 3.2f}, {5.5f, 1.6f, 1.5f}, {}, 0xFF9F43, 8}}},
        {"Cupcake", {{Shape::Cylinder, {3.6f, 4, 0}, {0, 2, 0}, {}, 0xF7C59F, 10},
                     {Shape::Ball, {4.0f, 2.6f, 4.0f}, {0, 4.6f, 0}, {}, 0xFF8FCB, 10},
                     {Shape::Ball, {1.0f, 1.0f, 1.0f}, {0, 7.4f, 0}, {}, 0xD0021B, 6}}},
    };
}

std::vector<PropRecipe> SnowSet()
{
    // The snowman's nose is a cone turned -90 about x, so its tip points to -z.
    return {
        {"IceSpike", Crystal(0xBFE9FF, 0x8FD3F4, 24.0f), false, 0.2f, 0.15f},
        {"Snowman", {{Shape::Ball, {4.0f, 3.6f, 4.0f}, {0, 3.4f, 0}, {}, 0xF7FBFF, 8},
                     {Shape::Ball, {2.9f, 2.7f, 2.9f}, {0, 8.6f, 0}, {}, 0xF1F7FD, 8},
                     {Shape::Ball, {2.0f, 2.0f, 2.0f}, {0, 12.6f, 0}, {}, 0xFFFFFF, 8},
                     {Shape::Cone, {0.45f, 2.2f, 0}, {0, 12.8f, -2.8f}, {-90, 0, 0}, 0xFF8A1F, 5},
                     {Shape::Cylinder, {1.6f, 2.0f, 0}, {0, 15.2f, 0}, {}, 0x222222, 8}}},
        {"SnowyPine", PineTree(0x5B4030, 0x2F6B4F, 0xF2F8FF, 18.0f)},
        {"IceBlock", {{Shape::Box, {7, 5, 6}, {0, 2.5f, 0}, {0, 25, 0}, 0x9ED8F0},
                      {Shape::Box, {4, 3.5f, 4}, {1.0f, 6.2f, 0}, {0, 60, 0}, 0xC6ECFA}}},
    };
}

std::vector<PropRecipe> ForestSet()
{
    // Each toadstool is a stem and a cap with the same x and z, the cap centred 0.2 above the
    // stem's top, so the two have to move together.
    return {
        {"Pine", PineTree(0x6B4226, 0x2E7D32, 0x43A047, 20.0f)},
        {"FallenLog", LogAcross(14.0f, 2.2f, 0x5D4037, 0xBCA27A)},
        {"MossRock", {Rock(5.0f, 0x7B7F78), {Shape::Ball, {4.2f, 1.4f, 4.0f}, {0, 4.0f, 0}, {}, 0x558B2F, 6}}},
        {"Toadstools", {{Shape::Cylinder, {0.9f, 4, 0}, {0, 2, 0}, {}, 0xEFE3C8, 6},
                        {Shape::Ball, {2.8f, 1.5f, 2.8f}, {0, 4.2f, 0}, {}, 0xB23A1E, 7},
                        {Shape::Cylinder, {0.7f, 2.6f, 0}, {2.8f, 1.3f, 1.2f}, {}, 0xEFE3C8, 6},
                        {Shape::Ball, {2.0f, 1.1f, 2.0f}, {2.8f, 2.8f, 1.2f}, {}, 0xC75B2A, 7}}},
    };
}

std::vector<PropRecipe> WaterSet()
{
    return {
        {"Coral", {{Shape::Cylinder, {1.1f, 10, 0}, {0, 5, 0}, {0, 0, 8}, 0xFF6F61, 6},
                   {Shape::Cylinder, {0.8f, 7, 0}, {2.3f, 5.5f, 0}, {0, 0, -30}, 0xFF8A7A, 6},
                   {Shape::Cylinder, {0.8f, 6, 0}, {-2.2f, 4.6f, 0.6f}, {10, 0, 32}, 0xF65C78, 6},
                   {Shape::Ball, {1.6f, 1.6f, 1.6f}, {0.7f, 10.2f, 0}, {}, 0xFFB3A7, 6}}},
        {"Buoy", {{Shape::Cylinder, {3.0f, 3, 0}, {0, 1.5f, 0}, {}, 0xE53935, 10},
                  {Shape::Cylinder, {3.05f, 1.2f, 0}, {0, 3.6f, 0}, {}, 0xFFFFFF, 10},
                  {Shape::Cone, {2.4f, 6, 0}, {0, 7.2f, 0}, {}, 0xE53935, 10}}},
        {"SeaStack", {Rock(5.5f, 0x5C6F7B, {0.9f, 1.3f, 0.9f}), {Shape::Ball, {3.6f, 1.0f, 3.6f}, {0, 8.6f, 0}, {}, 0x2E8B57, 6}}},
        {"Kelp", {{Shape::Cone, {1.4f, 28, 0}, {0, 14, 0}, {}, 0x2E7D32, 5},
                  {Shape::Cone, {1.2f, 24, 0}, {2.0f, 12, 0.8f}, {0, 0, -6}, 0x388E3C, 5}},
         false, 0.2f, 0.15f},
    };
}

std::vector<PropRecipe> SetFor(LevelType type)
{
    // Without a default case a compiler can point out a planet that has no set; a value outside
    // the enum ends at the green one below. The set is built anew on each call.
    switch (type) {
    case LevelType::greenLevel: return GreenSet();
    case LevelType::desertLevel: return DesertSet();
    case LevelType::lavaLevel: return LavaSet();
    case LevelType::highGrassLevel: return HighGrassSet();
    case LevelType::fallguysLevel: return FallguysSet();
    case LevelType::kryptoLevel: return KryptoSet();
    case LevelType::retroLevel: return RetroSet();
    case LevelType::candyLevel: return CandySet();
    case LevelType::snowLevel: return SnowSet();
    case LevelType::forestLevel: return ForestSet();
    case LevelType::waterLevel: return WaterSet();
    }
    return GreenSet();
}

// Sizes both prefab caches and bounds SlotOf, so it has to grow with LevelType.
constexpr int kPlanets = 11;

int SlotOf(LevelType type)
{
    const int slot = static_cast<int>(type);
    return slot >= 0 && slot < kPlanets ? slot : 0;
}

} // namespace

ObstacleTuning ObstacleTuningFor(LevelType type)
{
    // Thicker and thrown more often from the green planet to the water planet, menu order being the
    // order of difficulty.
    struct Row {
        LevelType type;
        // A smaller number means more obstacles, so the column falls from 9 to 6 as the planets
        // get harder.
        std::int32_t intensity;
        float interval;
    };
    constexpr Row kRows[] = {
        {LevelType::greenLevel, 9, 3.0f},      {LevelType::desertLevel, 9, 3.0f},    {LevelType::lavaLevel, 8, 3.0f},
        {LevelType::highGrassLevel, 8, 3.0f},  {LevelType::fallguysLevel, 8, 3.0f},  {LevelType::kryptoLevel, 8, 2.75f},
        {LevelType::retroLevel, 8, 2.75f},     {LevelType::candyLevel, 7, 2.75f},    {LevelType::snowLevel, 7, 2.5f},
        {LevelType::forestLevel, 7, 2.5f},     {LevelType::waterLevel, 6, 2.5f},
    };
    // The table sets two fields; the others, spawnedScale among them, keep their defaults on each
    // planet. A type not in the table gets the defaults throughout.
    ObstacleTuning t;
    for (const Row& r : kRows)
        if (r.type == type) {
            t.obstracleIntensity = r.intensity;
            t.spawnInterval = r.interval;
        }
    return t;
}

const std::vector<Prefab>& ObstaclePrefabs(LevelType type)
{
    static std::array<std::vector<Prefab>, kPlanets> sets;
    auto& set = sets[static_cast<size_t>(SlotOf(type))];
    // An empty set means not built yet. It is filled once and the array doesn't move, so the
    // returned reference stays valid.
    if (set.empty())
        for (const PropRecipe& recipe : SetFor(static_cast<LevelType>(SlotOf(type))))
            set.push_back(PlacedPrefab(recipe));
    return set;
}

const std::vector<Prefab>& SpawnedObstaclePrefabs(LevelType type)
{
    static std::array<std::vector<Prefab>, kPlanets> sets;
    auto& set = sets[static_cast<size_t>(SlotOf(type))];
    if (set.empty()) {
        const auto recipes = SetFor(static_cast<LevelType>(SlotOf(type)));
        const float scale = ObstacleTuningFor(type).spawnedScale;
        // Free-floating: the upright props of the set, which read at any angle.
        for (const PropRecipe& recipe : recipes)
            if (recipe.canAlign && set.size() < static_cast<size_t>(ObstracleSpawner::kTemplatesUsed))
                set.push_back(SpawnedPrefab(recipe, scale));
        // A second pass fills the places still free with the props that have canAlign off, at half
        // scale. The desert set has three that align, so its SandstonePillar gets in only if
        // kTemplatesUsed is above 3.
        for (const PropRecipe& recipe : recipes)
            if (!recipe.canAlign && set.size() < static_cast<size_t>(ObstracleSpawner::kTemplatesUsed))
                set.push_back(SpawnedPrefab(recipe, scale * 0.5f));
    }
    return set;
}

ObstracleSpawner& BuildObstacleSpawner(LevelType type)
{
    const ObstacleTuning tuning = ObstacleTuningFor(type);
    auto& root = GameObject::Create("ObstracleSpawner");
    auto& pool = Child("SpawnedObstracles", &root.transform());
    auto& spawner = root.AddComponent<ObstracleSpawner>();
    // The fields are set after the component is added, so the spawner can't use them while it is
    // being added.
    spawner.obstraclePrefabs = SpawnedObstaclePrefabs(type);
    spawner.obstracleParent = &pool;
    spawner.innitialObstracleCounts = tuning.innitialObstracleCounts;
    spawner.spawnInterval = tuning.spawnInterval;
    return spawner;
}

} // namespace content
