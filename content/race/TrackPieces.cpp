/*
 * Builds the templates a planet's track is put together from: start, middle and end pieces, the
 * checkpoint gate, the finish line and the coins. PiecesOf makes a planet's set once and keeps it;
 * each template holds a function that creates its objects, and only when that runs is the layout
 * asked for and are the track's meshes made. A piece first goes through KeepOnlyPlanet, which
 * drops the meshes of the planet built before, and then through BuildPiece, which fills or reuses
 * its cached meshes and hangs collider, placer, scenery, coins and dressing on one root.
 */
#include "content/race/TrackPieces.h"

#include "content/race/PickupEffect.h"
#include "content/race/SceneKit.h"
#include "content/race/TrackLayout.h"
#include "content/race/TrackMeshes.h"
#include "content/world/PlanetLook.h"
#include "content/world/PlanetScenery.h"
#include "content/world/SceneryFiller.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/CollectableCoin.h"
#include "game/race/EndTrigger.h"
#include "game/world/ObstraclePlacer.h"

#include <memory>
#include <string>
#include <vector>

namespace content {

using engine::Color;
using engine::GameObject;
namespace Layer = engine::Layer;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Prefab;
using engine::Vector3;

namespace {

constexpr float kCoinHeight = 3.5f;        // above the ground
// The boxes are shifted up by 0.4 of this, 280, so more of their height lies above the ground than
// below.
constexpr float kTriggerHeight = 700.0f;   // gates and zones catch riders high in a flight too
constexpr float kGatePostX = 470.0f;

// Two posts on the berms and a striped banner across the track.
MeshPtr ArchMesh(const TrackLayout& layout, const Color& a, const Color& b, const Color& posts)
{
    auto mesh = std::make_shared<Mesh>();
    // The feet go 6 below the berm; a post of 90 centred 45 above that stands from base to base +
    // 90.
    float base = layout.BermAt(kGatePostX) - 6.0f;
    for (float side : {-1.0f, 1.0f}) {
        auto post = MeshBuilder::Box({9, 90, 9}, posts);
        mesh->Append(*post, {side * kGatePostX, base + 45.0f, 0});
    }
    constexpr int kStripes = 16;
    // 940 / 16 = 58.75 per stripe. The half stripe added below puts the first centre at -440.625,
    // so the banner ends level with the posts' middles.
    float stripe = 2.0f * kGatePostX / kStripes;
    for (int i = 0; i < kStripes; ++i) {
        auto part = MeshBuilder::Box({stripe, 16, 3}, (i % 2) ? a : b);
        mesh->Append(*part, {-kGatePostX + stripe * (static_cast<float>(i) + 0.5f), base + 80.0f, 0});
    }
    mesh->RecalculateBounds();
    return mesh;
}

// Distance boards of the run-out: posts at both sides and a white line across the ground.
MeshPtr YardStickMesh(const TrackLayout& layout, float fromZ, float toZ, const Vector3& origin, const Color& mark)
{
    auto mesh = std::make_shared<Mesh>();
    int n = 0;
    // Boards stand every 50; even ones carry the mark colour and a ground line, so the lines come
    // every 100. A toZ before fromZ gives an empty mesh.
    for (float z = fromZ; z <= toZ; z += 50.0f, ++n) {
        Color c = (n % 2) ? Color::FromRGB(0xF5F5F5) : mark;
        for (float side : {-1.0f, 1.0f}) {
            auto post = MeshBuilder::Box({5, 24, 5}, c);
            Vector3 at = layout.PointAt(side * 440.0f, z) - origin;
            mesh->Append(*post, at + Vector3(0, 10, 0));
        }
        if (n % 2 == 0) {
            auto line = MeshBuilder::Box({860, 0.6f, 4}, Color::FromRGB(0xFFFFFF));
            mesh->Append(*line, layout.PointAt(0, z) - origin + Vector3(0, 0.35f, 0));
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr CoinModel()
{
    auto coin = MeshBuilder::Cylinder(3.0f, 0.8f, 10, Color::FromRGB(0xFFC928));
    // Tips the upright cylinder over, so its flat faces look along the track.
    MeshBuilder::Transform(*coin, {}, {90, 0, 0});
    return coin;
}

MeshPtr StormCloudMesh()
{
    auto mesh = std::make_shared<Mesh>();
    const Color dark = Color::FromRGB(0x5E6B7A), light = Color::FromRGB(0x7D8A99);
    for (int i = 0; i < 7; ++i) {
        auto puff = MeshBuilder::Sphere(1.0f, 7, 5, (i % 2) ? dark : light);
        float s = 40.0f + 12.0f * static_cast<float>(i % 3);
        MeshBuilder::Transform(*puff, {}, {0, 30.0f * static_cast<float>(i), 0}, {s * 1.6f, s * 0.7f, s});
        mesh->Append(*puff, {-390.0f + 130.0f * static_cast<float>(i), 150.0f + 10.0f * static_cast<float>(i % 2), 0});
    }
    mesh->RecalculateBounds();
    return mesh;
}

// Meshes of one piece, made the first time the piece is built.
struct PieceMeshes {
    TerrainMeshes ground;
    // Only end pieces set extra and only start pieces set arch; elsewhere they stay null.
    MeshPtr flanks, placer, extra, arch;
    std::vector<SceneryChunk> scenery;
};

struct PieceSpec {
    std::string name;
    int slot = 0; // the stretch of the layout between its piece joins slot and slot + 1
    bool start = false;
    bool end = false;
    int variant = 0; // the two start (end) parts: same ground, different dressing
    float z0 = 0, z1 = 0;
};

// Takes the spec by value because it fills in z0 and z1, and the cache by reference so that the
// meshes made here stay in the holder for the next copy.
GameObject& BuildPiece(PieceSpec piece, const TrackLayout& layout, const PlanetLook& look,
                       std::shared_ptr<PieceMeshes>& cache, const Prefab& coin)
{
    // Slot 0 is the start, 1 to 4 the terrains and 5 the end, so pieceZ needs at least seven
    // entries.
    piece.z0 = layout.pieceZ[static_cast<size_t>(piece.slot)];
    piece.z1 = layout.pieceZ[static_cast<size_t>(piece.slot) + 1];
    const TerrainColors& colors = (piece.start || piece.end) ? look.startEnd : look.ground;
    // Has to equal PieceOrigin, which the ground meshes are built around; the objects below
    // subtract it as well.
    Vector3 origin(0, layout.HeightAt(piece.z0), piece.z0);
    if (!cache) {
        cache = std::make_shared<PieceMeshes>();
        cache->ground = BuildTerrainMeshes(layout, piece.z0, piece.z1, colors, {look.pattern, look.lipEdge});
        cache->flanks = BuildFlankMesh(layout, piece.z0, piece.z1, look);
        cache->scenery = BuildSceneryChunks(layout, piece.z0, piece.z1, look);
        cache->placer = BuildPlacerMesh(layout, piece.z0, piece.z1);
        if (piece.end) {
            bool planetColours = piece.variant == 1;
            cache->extra = YardStickMesh(layout, layout.stageEndZ[9] + 50.0f, piece.z1 - 60.0f, origin,
                                         planetColours ? look.gateA : Color::FromRGB(0xE53935));
        }
        // Drawn only: the collider and the placer have meshes of their own.
        cache->ground.visual->renderOnly = true;
        cache->flanks->renderOnly = true;
        for (const SceneryChunk& chunk : cache->scenery)
            chunk.mesh->renderOnly = true;
        if (piece.start)
            cache->arch = piece.variant == 0 ? ArchMesh(layout, look.startA, look.startB, Color::FromRGB(0xF5F5F5))
                                             : ArchMesh(layout, look.startB, look.startA, look.gatePosts);
    }
    const PieceMeshes& m = *cache;

    auto& root = MeshObject(piece.name, m.ground.visual, nullptr, {}, nullptr, Layer::Ground);
    auto& ground = root.AddComponent<engine::MeshCollider>();
    ground.sharedMesh = m.ground.collision;

    // Created in this order because the placer is promised as child 0 and the exit anchor as child
    // 1; new children go after them.
    auto& placer = Child(kObstaclePlacerName, &root.transform());
    placer.AddComponent<engine::MeshFilter>(m.placer);
    placer.AddComponent<ObstraclePlacer>();
    // A piece running from height 50 at z 1000 to -10 at z 1600 gets its anchor at (0, -60, 600).
    Child(kExitAnchorName, &root.transform(), Vector3(0, layout.HeightAt(piece.z1), piece.z1) - origin);

    MeshObject("Flanks", m.flanks, &root.transform(), {}, nullptr, Layer::Scenery6);
    std::vector<SceneryChunk> waiting;
    for (const SceneryChunk& chunk : m.scenery) {
        MeshObject("Scenery", chunk.mesh, &root.transform(), {}, nullptr, Layer::Scenery6)
            .GetComponent<engine::MeshRenderer>()
            ->cullDistance = chunk.cullDistance;
        // Waiting chunks get their object above like the others and are also handed to the filler,
        // which is added only when there are some.
        if (chunk.waiting)
            waiting.push_back(chunk);
    }
    if (!waiting.empty())
        root.AddComponent<SceneryFiller>().chunks = std::move(waiting);

    auto& coins = Child("Coins", &root.transform());
    for (const auto& line : layout.coinLines) {
        // A line belongs to the piece that holds its start, even if it runs on past the joint.
        // Here from.y and to.y are z along the track.
        if (line.from.y < piece.z0 || line.from.y >= piece.z1)
            continue;
        for (int i = 0; i < line.count; ++i) {
            // Five coins fall at 0, 0.25, 0.5, 0.75 and 1 of the line. A single one goes to its
            // start, which avoids dividing by zero.
            float u = line.count > 1 ? static_cast<float>(i) / static_cast<float>(line.count - 1) : 0.0f;
            float x = line.from.x + (line.to.x - line.from.x) * u;
            float z = line.from.y + (line.to.y - line.from.y) * u;
            Vector3 at = layout.PointAt(x, z) + Vector3(0, kCoinHeight, 0) - origin;
            engine::Instantiate(coin, &coins.transform()).transform().SetLocalPosition(at);
        }
    }

    // The zone goes whole to the piece its start falls in, even if it ends beyond it.
    if (layout.noAirZoneZ0 >= piece.z0 && layout.noAirZoneZ0 < piece.z1) {
        float mid = 0.5f * (layout.noAirZoneZ0 + layout.noAirZoneZ1);
        auto& zone = Child(kNoAirZoneName, &root.transform(), layout.PointAt(0, mid) - origin, Layer::NoAirZone);
        TriggerBox(zone, {2.0f * layout.halfWidth, kTriggerHeight, layout.noAirZoneZ1 - layout.noAirZoneZ0},
                   {0, kTriggerHeight * 0.4f, 0});
        MeshObject("StormCloud", StormCloudMesh(), &zone.transform());
    }

    if (piece.start) {
        Vector3 at = layout.PointAt(0, layout.stageStartZ[0] + 30.0f) - origin;
        MeshObject("StartArch", m.arch, &root.transform(), at);
    }
    if (piece.end)
        MeshObject("YardSticks", m.extra, &root.transform());
    return root;
}

// The piece meshes of the planet raced last stay (and with them the colliders' triangle trees): the same
// planet loaded again reuses them. Moving to another planet lets the last one's go with its scene.
// The prefabs are copied into every scene's palette, so the meshes sit in holders the copies share.
using MeshHolder = std::shared_ptr<std::shared_ptr<PieceMeshes>>;

// Has to run before BuildPiece fills the holder: only an empty one is noted, so a holder is listed
// once per filling, and one noted too late would never be dropped.
void KeepOnlyPlanet(LevelType type, const MeshHolder& holder)
{
    static int current = -1;
    // Weak, so the list doesn't keep the holders of a discarded prefab alive.
    static std::vector<std::weak_ptr<std::shared_ptr<PieceMeshes>>> held;
    if (current != static_cast<int>(type)) {
        for (const auto& w : held)
            if (auto h = w.lock())
                h->reset();
        held.clear();
        current = static_cast<int>(type);
    }
    if (!*holder)
        held.push_back(holder);
}

// The layout is only worked out when a piece or gate is first built: every scene holds every planet's
// palette, but rides one.
PlanetPieces MakePieces(LevelType type)
{
    // The functions below keep this reference after MakePieces returns, so LookOf has to hand out
    // an object that lives as long as the prefabs.
    const PlanetLook& look = LookOf(type);
    PlanetPieces p;

    p.coinPickup = Prefab("CoinPickup", [] () -> GameObject& {
        auto& go = GameObject::Create("CoinPickup");
        auto& sparks = engine::ParticlePresets::Sparks(go);
        sparks.startColor = Color::FromRGB(0xFFD54F);
        sparks.startColor2 = Color::FromRGB(0xFFF59D);
        go.AddComponent<PickupEffect>().lifetime = 1.2f;
        return go;
    });

    // Comes after coinPickup, which it copies. The model is built once here and shared by the
    // coins.
    p.coin = Prefab("Coin", [pickup = p.coinPickup, model = CoinModel()]() -> GameObject& {
        auto& go = GameObject::Create("Coin");
        go.layer = Layer::Coins;
        TriggerBox(go, {9, 9, 9});
        MeshObject("CoinModel", model, &go.transform(), {}, nullptr, Layer::Coins);
        go.AddComponent<CollectableCoin>().collectionParticle = pickup;
        return go;
    });

    // The arch sits in a holder of its own that KeepOnlyPlanet doesn't note, so it is kept when
    // the planet changes.
    p.checkPointGate = Prefab("CheckPointGate", [type, &look, held = std::make_shared<MeshPtr>()]() -> GameObject& {
        const TrackLayout& layout = TrackLayoutOf(type);
        MeshPtr& mesh = *held;
        if (!mesh)
            mesh = ArchMesh(layout, look.gateA, look.gateB, look.gatePosts);
        auto& gate = MeshObject("CheckPointGate", mesh, nullptr);
        // A child of its own, so that the trigger can sit on a different layer from the arch.
        auto& trigger = Child(kCheckPointTriggerName, &gate.transform(), {}, Layer::CheckPoint);
        TriggerBox(trigger, {2.0f * layout.halfWidth, kTriggerHeight, 16.0f}, {0, kTriggerHeight * 0.4f, 0});
        trigger.AddComponent<CheckPointHandler>();
        return gate;
    });

    p.finishLine = Prefab("FinishLine", [type, held = std::make_shared<MeshPtr>()]() -> GameObject& {
        const TrackLayout& layout = TrackLayoutOf(type);
        MeshPtr& mesh = *held;
        if (!mesh)
            mesh = ArchMesh(layout, Color::FromRGB(0x111111), Color::FromRGB(0xFAFAFA), Color::FromRGB(0xE53935));
        auto& finish = GameObject::Create(kFinishLineName);
        finish.layer = Layer::EndTrigger;
        TriggerBox(finish, {2.0f * layout.halfWidth, kTriggerHeight, 16.0f}, {0, kTriggerHeight * 0.4f, 0});
        finish.AddComponent<EndTrigger>();
        MeshObject("FinishArch", mesh, &finish.transform());
        return finish;
    });

    auto piece = [&](PieceSpec outline) {
        return Prefab(outline.name, [piece = outline, &look, type,
                                     held = std::make_shared<std::shared_ptr<PieceMeshes>>(), coin = p.coin]() -> GameObject& {
            KeepOnlyPlanet(type, held);
            return BuildPiece(piece, TrackLayoutOf(type), look, *held, coin);
        });
    };
    for (int v = 0; v < 2; ++v) {
        // Both variants use one slot and so cover the same ground, but each has its own holder and
        // builds its own meshes.
        p.startParts[static_cast<size_t>(v)] = piece({look.name + "Start" + std::to_string(v + 1), 0, true, false, v});
        p.endParts[static_cast<size_t>(v)] = piece({look.name + "End" + std::to_string(v + 1), 5, false, true, v});
    }
    for (int i = 0; i < 4; ++i)
        p.terrains[static_cast<size_t>(i)] = piece({look.name + "Terrain" + std::to_string(i + 1), i + 1});
    return p;
}

} // namespace

const PlanetPieces& PiecesOf(LevelType type)
{
    static std::array<std::unique_ptr<PlanetPieces>, 11> pieces;
    auto i = static_cast<int>(type);
    // Types out of range go to slot 0, and MakePieces gets the slot and not the type, so such a
    // call shares one set with type 0.
    auto slot = static_cast<size_t>(i >= 0 && i < 11 ? i : 0);
    if (!pieces[slot])
        pieces[slot] = std::make_unique<PlanetPieces>(MakePieces(static_cast<LevelType>(slot)));
    return *pieces[slot];
}

} // namespace content
