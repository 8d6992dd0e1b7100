/*
 * Times the physics engine under three loads: riders rolling down a long mesh track, rays cast
 * down onto that same track, and a block of small boxes pushed apart by an explosion. The first
 * two share a scene whose constructor places everything and runs one frame, so the world exists
 * before the clock counts. The third builds a fresh engine for each pass and measures creation
 * apart from stepping. Engines are set up and torn down outside the timed stretches.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace engine;

// These count quads, not vertices: the grid has one more vertex each way, 21 x 3,001 = 63,021.
constexpr int kColumns = 20;
constexpr int kRows = 3000; // 20 x 3000 quads = 120,000 triangles
constexpr float kWidth = 975.0f;
constexpr float kLength = 48000.0f;

// The mesh and everything placed on it use this one formula, so the two must change together. The
// surface sinks 0.1 per unit of z, to about 4,800 below the start at the far end, with waves of at
// most 9 on top. Between vertices the mesh is flat, so it only approximates the formula there.
float TrackHeight(float x, float z) { return -0.1f * z + 6.0f * std::sin(z * 0.01f) + 3.0f * std::sin(x * 0.02f); }

// A long wavy strip running toward +z and down, like a planet's track.
MeshPtr TrackMesh()
{
    auto mesh = std::make_shared<Mesh>();
    for (int r = 0; r <= kRows; ++r) {
        for (int c = 0; c <= kColumns; ++c) {
            // Centres the strip on x = 0: column 0 lies at -487.5, column 10 at 0 and column 20 at
            // 487.5.
            float x = -kWidth * 0.5f + kWidth * static_cast<float>(c) / kColumns;
            float z = kLength * static_cast<float>(r) / kRows;
            mesh->vertices.push_back({x, TrackHeight(x, z), z});
        }
    }
    // Vertices were pushed row by row, 21 to a row, so (1, 0) is vertex 21.
    auto index = [](int r, int c) { return static_cast<std::uint32_t>(r * (kColumns + 1) + c); };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Quad (0, 0) becomes triangles 0, 21, 22 and 0, 22, 1. Both run the same way round,
            // so the cross product of their edges points up; swapping two corners would turn a
            // face over.
            mesh->triangles.insert(mesh->triangles.end(), {index(r, c), index(r + 1, c), index(r + 1, c + 1)});
            mesh->triangles.insert(mesh->triangles.end(), {index(r, c), index(r + 1, c + 1), index(r, c + 1)});
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

// The engine owns the riders; bikes only points at their bodies, so those pointers die with the
// engine.
struct RaceScene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<Rigidbody*> bikes;

    RaceScene()
    {
        // A fixed seed gives each scene the same rocks, which keeps runs comparable.
        Random::InitState(7);
        GameObject& track = engine->CreateGameObject("Track");
        track.layer = Layer::Ground;
        track.AddComponent<MeshCollider>().sharedMesh = TrackMesh();
        for (int i = 0; i < 100; ++i) {
            GameObject& rock = engine->CreateGameObject("Obstacle");
            rock.layer = Layer::Obstracle;
            // Rocks start at z = 200, which leaves the riders' starting row at z = 50 clear.
            float x = Random::Range(-400.0f, 400.0f), z = Random::Range(200.0f, 40000.0f);
            rock.transform().SetPosition({x, TrackHeight(x, z) + 1.0f, z});
            rock.AddComponent<BoxCollider>().size = {3, 2, 3};
        }
        for (int i = 0; i < 6; ++i) {
            float x = -50.0f + 20.0f * static_cast<float>(i), z = 50.0f;
            GameObject& root = engine->CreateGameObject("Rider");
            root.transform().SetPosition({x, TrackHeight(x, z) + 0.6f, z});
            auto& rb = root.AddComponent<Rigidbody>();
            rb.mass = 80.0f;
            // Only rotation about x stays free: riders can pitch with the slope but not turn or
            // tip sideways.
            rb.constraints = RigidbodyConstraints::FreezeRotationZ | RigidbodyConstraints::FreezeRotationY;
            auto& frame = root.AddComponent<BoxCollider>();
            frame.center = {0, 0.8f, 0};
            frame.size = {0.4f, 0.8f, 1.8f};
            for (float at : {0.8f, -0.8f}) {
                GameObject& wheel = engine->CreateGameObject("Wheel", &root.transform());
                wheel.transform().SetLocalPosition({0, 0, at});
                auto& w = wheel.AddComponent<WheelCollider>();
                w.radius = 0.35f;
                // Travel plus radius is 0.65, slightly more than the 0.6 by which the root starts
                // above the track.
                w.suspensionDistance = 0.3f;
                w.suspensionSpring = {20000.0f, 2000.0f, 0.5f};
            }
            bikes.push_back(&rb);
        }
        engine->Frame(0.02); // builds the world
    }
};

// 6 riders on 2 wheel contacts each, a 120,000-triangle track and 100 obstacles: 3,000 steps of 0.02 s.
void BM_RaceSteps(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        RaceScene scene;
        state.ResumeTiming();
        scene.engine->RunFrames(3000, 0.02);
        state.PauseTiming();
        float z = 0.0f;
        for (Rigidbody* rb : scene.bikes)
            z += rb->transform().position().z;
        state.counters["mean_z"] = z / 6.0f;
        // The scene goes out of scope only after timing resumes, so the engine is destroyed here
        // while the clock is stopped. The positions have to be read before this.
        scene.engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RaceSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 closest-hit rays straight down onto that track.
void BM_TrackRays(benchmark::State& state)
{
    RaceScene scene;
    PhysicsWorld& world = PhysicsWorld::Of(*scene.engine);
    std::vector<Vector3> origins;
    for (int i = 0; i < 10000; ++i)
        origins.push_back({Random::Range(-480.0f, 480.0f), 300.0f, Random::Range(0.0f, 47900.0f)});
    // Lifts each origin to 300 above its own spot. Near z = 40,000 the track lies some 4,000 down,
    // so a ray of length 1,000 from a fixed height of 300 would end far above it.
    for (auto& o : origins)
        o.y += TrackHeight(o.x, o.z);
    int hits = 0;
    for (auto _ : state) {
        for (const Vector3& o : origins) {
            RaycastHit hit;
            hits += world.Raycast(o, Vector3::down(), hit, 1000.0f, LayerMask::Of(Layer::Ground));
        }
    }
    // Hits add up over all iterations, so the divisor counts them too; 1.0 means that no ray
    // missed.
    state.counters["hit_ratio"] = static_cast<double>(hits) / (10000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TrackRays)->Unit(benchmark::kMillisecond);

// The shatter: 512 small boxes created at once on the ground and pushed by one explosion, then 2 s of steps.
void BM_ShatterSteps(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const bool apart = mode == 1;
    double worst = 0.0, creation = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        GameObject& ground = engine->CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {200, 1, 200};
        if (apart)
            PhysicsWorld::Of(*engine).IgnoreLayerCollision(Layer::BonusBlock, Layer::BonusBlock);
        engine->Frame(0.02);
        state.ResumeTiming();

        auto t0 = std::chrono::steady_clock::now();
        const Vector3 block{0, 0.5f, 0};
        const float s = 1.0f / 8.0f;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                for (int z = 0; z < 8; ++z) {
                    GameObject& piece = engine->CreateGameObject("Fragment");
                    piece.layer = apart ? Layer::BonusBlock : Layer::Default;
                    piece.transform().SetLocalScale({s, s, s});
                    // Centres lie 0.125 apart, a cube's full edge, so full-size colliders share
                    // faces. At 0.96 they are 0.12 wide, which leaves gaps of 0.005.
                    piece.transform().SetPosition(block - Vector3(0.25f, 0.25f, 0.25f) + Vector3(s, s, s) * 0.25f +
                                                  Vector3(static_cast<float>(x), static_cast<float>(y),
                                                          static_cast<float>(z)) * s);
                    // Mode 2: the fragment's collider a hair inside its cube, so none start out touching.
                    piece.AddComponent<BoxCollider>().size = mode == 2 ? Vector3(0.96f, 0.96f, 0.96f) : Vector3::one();
                    auto& rb = piece.AddComponent<Rigidbody>();
                    rb.AddExplosionForce(1500.0f, block, 5.0f);
                }
        auto t1 = std::chrono::steady_clock::now();
        creation = std::max(creation, std::chrono::duration<double, std::milli>(t1 - t0).count());
        for (int i = 0; i < 100; ++i) {
            auto a = std::chrono::steady_clock::now();
            engine->Frame(0.02);
            auto b = std::chrono::steady_clock::now();
            // Keeps the slowest of the 100 frames over all passes, since an average would hide a
            // single spike.
            worst = std::max(worst, std::chrono::duration<double, std::milli>(b - a).count());
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["worst_step_ms"] = worst;
    state.counters["create_ms"] = creation;
}
// Argument 0: fragments face to face. 1: on a layer that ignores itself, they only meet the world.
// 2: colliders a hair inside their cubes (content's choice for the fragment prefab).
BENCHMARK(BM_ShatterSteps)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
