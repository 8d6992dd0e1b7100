/*
 * Places flags, a crate, a confetti line and grass clusters at fixed offsets from each stage's
 * start point, then gives the player its scenery components. Start builds the colours, the shared
 * meshes and the grass blades once and hands them to the small builders for every stage. Positions
 * come from rays cast down onto the ground layer, so the track's colliders have to exist before
 * Start runs; an item with no ground below it is left out. The stages are read from the
 * GameManager, without which nothing is done at all.
 */
#include "content/world/TrackDressing.h"

#include "content/race/SceneKit.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"
#include "game/world/ExplodeCube.h"
#include "game/world/PhysicsInteraction.h"
#include "game/world/ShaderInteractor.h"

#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Vector3;
namespace Layer = engine::Layer;

namespace {

// Where each stage's dressing stands, from the stage's start point: x across, z down the track.
constexpr float kFlagsZ = 180.0f;
constexpr float kFlagXs[] = {-45.0f, -22.0f, 22.0f, 45.0f};
constexpr float kCrateZ = 320.0f;
constexpr float kConfettiZ = 460.0f;
constexpr float kGrassZs[] = {90.0f, 260.0f, 420.0f};
constexpr float kGrassX = 70.0f; // clusters both sides of the riders' line
// Half the width of the confetti trigger, which therefore spans 974 units across.
constexpr float kTrackHalfWidth = 487.0f;

struct DressingColors {
    Color flag, flagAlt, crate, grass, grassTip;
};

// The values follow the field order of DressingColors: flag, alternate flag, crate, grass, grass
// tip. The green planet and any type not listed take the colours after the switch.
DressingColors ColorsFor(LevelType type)
{
    switch (type) {
    case LevelType::desertLevel: return {Color::FromRGB(0xE65100), Color::FromRGB(0xFFF3E0), Color::FromRGB(0xC68642), Color::FromRGB(0xB59A4A), Color::FromRGB(0xE6D28A)};
    case LevelType::lavaLevel: return {Color::FromRGB(0xFF3D00), Color::FromRGB(0x212121), Color::FromRGB(0x4E342E), Color::FromRGB(0x5D4037), Color::FromRGB(0xFF7043)};
    case LevelType::highGrassLevel: return {Color::FromRGB(0xFDD835), Color::FromRGB(0x1B5E20), Color::FromRGB(0x8D6E63), Color::FromRGB(0x558B2F), Color::FromRGB(0xC5E1A5)};
    case LevelType::fallguysLevel: return {Color::FromRGB(0xFF4FA3), Color::FromRGB(0x37C6F4), Color::FromRGB(0x8A5CF6), Color::FromRGB(0x66BB6A), Color::FromRGB(0xFFEB3B)};
    case LevelType::kryptoLevel: return {Color::FromRGB(0x41F0FF), Color::FromRGB(0x9B5CFF), Color::FromRGB(0x1C2A44), Color::FromRGB(0x4BE3C1), Color::FromRGB(0xB388FF)};
    case LevelType::retroLevel: return {Color::FromRGB(0xFF2E88), Color::FromRGB(0x00C2FF), Color::FromRGB(0xFFD300), Color::FromRGB(0x00E676), Color::FromRGB(0xFF2E88)};
    case LevelType::candyLevel: return {Color::FromRGB(0xE5252A), Color::FromRGB(0xFFFFFF), Color::FromRGB(0xFF8FCB), Color::FromRGB(0x81D4FA), Color::FromRGB(0xF8BBD0)};
    case LevelType::snowLevel: return {Color::FromRGB(0x1565C0), Color::FromRGB(0xFFFFFF), Color::FromRGB(0x9ED8F0), Color::FromRGB(0xB0BEC5), Color::FromRGB(0xFFFFFF)};
    case LevelType::forestLevel: return {Color::FromRGB(0xF57F17), Color::FromRGB(0x2E7D32), Color::FromRGB(0x6D4C41), Color::FromRGB(0x33691E), Color::FromRGB(0x9CCC65)};
    case LevelType::waterLevel: return {Color::FromRGB(0xFFEB3B), Color::FromRGB(0x0277BD), Color::FromRGB(0xFF7043), Color::FromRGB(0x00897B), Color::FromRGB(0x80CBC4)};
    case LevelType::greenLevel:
        break;
    }
    return {Color::FromRGB(0xE53935), Color::FromRGB(0xFFFFFF), Color::FromRGB(0xFFB300), Color::FromRGB(0x43A047), Color::FromRGB(0xAED581)};
}

// The ground under a point of the track, if there is any.
bool GroundAt(float x, float z, float nearY, Vector3& at)
{
    // The ray starts 600 above nearY and runs 2000 down, so it finds ground from 600 above to 1400
    // below that height. On a miss `at` keeps its old value, so callers must check the result.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast({x, nearY + 600.0f, z}, Vector3::down(), hit, 2000.0f, engine::LayerMask::Of(Layer::Ground)))
        return false;
    at = hit.point;
    return true;
}

// One clip serves all flags. Its first and last keys are equal, so the loop closes without a jump,
// and its path "Cloth" must match the name of the child that Flag creates.
engine::AnimationClipPtr SwayClip()
{
    static const engine::AnimationClipPtr clip = [] {
        auto c = std::make_shared<engine::AnimationClip>("FlagSway");
        c->AddEulerKey("Cloth", 0.0f, {0, -12, 0});
        c->AddEulerKey("Cloth", 0.6f, {0, 14, 0});
        c->AddEulerKey("Cloth", 1.2f, {0, -12, 0});
        return c;
    }();
    return clip;
}

// The planet's meshes, shared by every stage.
struct Kit {
    DressingColors colors;
    MeshPtr pole, cloth[2], crate;
    explicit Kit(const DressingColors& c) : colors(c)
    {
        pole = MeshBuilder::Box({0.5f, 10, 0.5f}, Color::FromRGB(0xEEEEEE));
        // Raised by half its height, so the pole's foot is at the origin and a flag can be placed
        // straight on the ground point.
        MeshBuilder::Transform(*pole, {0, 5, 0});
        for (int i = 0; i < 2; ++i) {
            cloth[i] = MeshBuilder::Box({3.6f, 2.6f, 0.15f}, i ? c.flagAlt : c.flag);
            // Shifted sideways by slightly more than half its width: the cloth runs from 0.1 to
            // 3.7 along x, so the sway turns it about the edge by the pole and not about its
            // middle.
            MeshBuilder::Transform(*cloth[i], {1.9f, 0, 0});
        }
        // Built without a colour, unlike the pole and cloths; Crate supplies it through a
        // material.
        crate = MeshBuilder::Box({1, 1, 1});
    }
};

// A slalom flag: a pole with a cloth that sways, standing in a trigger the rider knocks it over from.
void Flag(const Vector3& at, const Kit& kit, bool alt, engine::Transform* parent)
{
    const MeshPtr& cloth = kit.cloth[alt ? 1 : 0];
    auto& flag = MeshObject("KnockOverFlag", kit.pole, parent, {}, nullptr, Layer::KnockOver);
    flag.transform().SetPosition(at);
    TriggerBox(flag, {2.5f, 10, 2.5f}, {0, 5, 0});
    MeshObject("Cloth", cloth, &flag.transform(), {0.25f, 8.4f, 0}, nullptr, Layer::KnockOver);
    auto& sway = flag.AddComponent<engine::Animation>();
    sway.clip = SwayClip();
    sway.wrapMode = engine::WrapMode::Loop;
}

// The unit cube is scaled to 7 and lifted by 3.5, so it rests on the ground point instead of being
// half sunk in it.
void Crate(const Vector3& at, const Kit& kit, engine::Transform* parent)
{
    auto material = engine::Material::Create(kit.colors.crate);
    auto& crate = MeshObject("BonusCrate", kit.crate, parent, {}, material, Layer::BonusBlock);
    crate.transform().SetLocalScale({7, 7, 7});
    crate.transform().SetPosition(at + Vector3(0, 3.5f, 0));
    crate.AddComponent<engine::BoxCollider>();
    crate.AddComponent<ExplodeCube>();
}

// A line across the track the rider celebrates at, marked by two striped posts.
void ConfettiLine(const Vector3& at, const DressingColors& c, engine::Transform* parent)
{
    auto& line = GameObject::Create("ConfettiLine", parent);
    line.layer = Layer::Confetti;
    line.transform().SetPosition(at);
    // Reaches from 30 below the ground point to 270 above it, so a rider in the air or on lower
    // ground still passes through.
    TriggerBox(line, {2.0f * kTrackHalfWidth, 300, 6}, {0, 120, 0});
    auto posts = std::make_shared<engine::Mesh>();
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 6; ++i) {
            // Six bands of height 6, centred at 3, 9 and so on up to 33, stack without gaps into a
            // post 36 tall, its colours alternating from the main flag colour at the bottom.
            auto band = MeshBuilder::Cylinder(1.6f, 6, 8, (i % 2) ? c.flagAlt : c.flag);
            posts->Append(*band, {side * 140.0f, 3.0f + 6.0f * static_cast<float>(i), 0});
        }
    posts->RecalculateBounds();
    MeshObject("Posts", posts, &line.transform());
}

// One object per cluster, so the grass costs one draw; the blades lean away from the rider.
// The fourteen blades of a cluster, the same in every cluster: made once for the whole track.
using GrassBlades = std::array<engine::MeshPtr, 14>;

// Varies the blades by index alone, so the result is the same each time: every blade is turned 96
// degrees further than the last, heights cycle through 7, 9 and 11, and the tilt through -6, -2, 2
// and 6 degrees. Every third blade, starting with the first, takes the tip colour.
GrassBlades MakeGrassBlades(const DressingColors& c)
{
    GrassBlades blades;
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 2.4f;
        auto blade = MeshBuilder::Cone(0.7f, 7.0f + static_cast<float>(i % 3) * 2.0f, 3, (i % 3) ? c.grass : c.grassTip);
        MeshBuilder::Transform(*blade, {0, 3.5f, 0}, {0, a * 40.0f, static_cast<float>(i % 4) * 4.0f - 6.0f});
        blades[static_cast<size_t>(i)] = blade;
    }
    return blades;
}

// Spreads the blades around the centre by turning 2.4 radians per blade while the radius cycles
// from 3 to 11.8. Each blade gets its own ground height, so the cluster follows a slope; a blade
// over a gap is skipped, and a cluster with none left creates no object.
void GrassCluster(const Vector3& centre, float nearY, const GrassBlades& blades, engine::Transform* parent)
{
    auto mesh = std::make_shared<engine::Mesh>();
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 2.4f;
        const float r = 3.0f + 2.2f * static_cast<float>(i % 5);
        Vector3 ground;
        if (!GroundAt(centre.x + r * std::cos(a), centre.z + r * std::sin(a), nearY, ground))
            continue;
        // Stored relative to the centre because the finished object is moved there; world
        // positions here would apply the offset twice.
        mesh->Append(*blades[static_cast<size_t>(i)], ground - centre);
    }
    if (mesh->vertices.empty())
        return;
    // The bounds have to be worked out after the last blade is appended, since they must enclose
    // the whole cluster.
    mesh->RecalculateBounds();
    auto material = engine::Material::Create(Color::white());
    material->bendRadius = 26.0f;
    material->bendStrength = 0.35f;
    MeshObject("TallGrass", mesh, parent, {}, material).transform().SetPosition(centre);
}

} // namespace

void TrackDressing::Start()
{
    if (!GameManager::instance)
        return;
    const DressingColors colors = ColorsFor(levelType);
    const Kit kit(colors);
    const GrassBlades blades = MakeGrassBlades(colors);
    auto& root = GameObject::Create("StageDressing");
    for (const Vector3& start : GameManager::instance->checkPointPositions) {
        Vector3 at;
        // Odd flags stand 12 further on and use the alternate cloth: the first is at x -45, z 180
        // from the start point, the second at x -22, z 192.
        for (size_t i = 0; i < std::size(kFlagXs); ++i)
            if (GroundAt(start.x + kFlagXs[i], start.z + kFlagsZ + 12.0f * static_cast<float>(i % 2), start.y, at))
                Flag(at, kit, i % 2 == 1, &root.transform());
        if (GroundAt(start.x - 90.0f, start.z + kCrateZ, start.y, at))
            Crate(at, kit, &root.transform());
        if (GroundAt(start.x, start.z + kConfettiZ, start.y, at))
            ConfettiLine(at, colors, &root.transform());
        // Three distances on two sides give up to six clusters a stage.
        for (float z : kGrassZs)
            for (float side : {-1.0f, 1.0f})
                if (GroundAt(start.x + side * kGrassX, start.z + z, start.y, at))
                    GrassCluster(at, start.y, blades, &root.transform());
    }

    // The dressing is already in place here; without a player only the components below are left
    // out.
    if (!player)
        return;
    player->AddComponent<ShaderInteractor>();
    auto& interaction = player->AddComponent<PhysicsInteraction>();
    // The effect is handed over only when the player has a Player_Manger whose confetti is set;
    // otherwise confettiFx keeps its default.
    if (auto* manger = player->GetComponent<Player_Manger>(); manger && manger->confetti)
        interaction.confettiFx = {manger->confetti};
}

} // namespace content
