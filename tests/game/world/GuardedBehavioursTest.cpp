// Track-world behaviours pinned by their values: the fourth terrain piece keeps its template's rotation,
// a spawned obstacle grows in over 0.3 s, and where the aligner's rays start.
#include "WorldFixture.h"

#include "engine/core/Prefab.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Aligner.h"
#include "game/world/MapGenerater.h"
#include "game/world/SpawnnedObstracleAgent.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Prefab;
using engine::Quaternion;
using engine::Vector3;
using worldtest::WorldFixture;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A piece built turned by `euler`, its exit anchor (child 1) `exit` from its origin in its own space.
Prefab Piece(const std::string& name, const Vector3& exit, const Vector3& euler = {})
{
    return Prefab(name, [name, exit, euler]() -> GameObject& {
        auto& root = GameObject::Create(name);
        root.AddComponent<engine::MeshFilter>(engine::MeshBuilder::Box({10, 1, 10}));
        root.AddComponent<engine::MeshRenderer>();
        GameObject::Create("Placer", &root.transform());
        GameObject::Create("Exit", &root.transform()).transform().SetLocalPosition(exit);
        root.transform().SetEulerAngles(euler);
        return root;
    });
}

class FourthPiece : public WorldFixture {
protected:
    FourthPiece()
    {
        engine::Debug::SetConsoleEnabled(false);
        auto& holder = GameObject::Create("Pallets");
        holder.SetActive(false);
        pallet = std::make_shared<LevelsPallet>();
        pallet->terrains = {Piece("Straight", {0, -2, 100}), Piece("Turned", {0, -3, 120}, kTurn),
                            Piece("Tipped", {0, -1, 80}, {8, 25, -4})};
        for (int v = 0; v < 2; ++v) {
            pallet->startPart.push_back(Piece("Start" + std::to_string(v), {0, -5, 50}));
            pallet->endPart.push_back(Piece("End" + std::to_string(v), {0, 0, 30}));
        }
        pallet->skyBox = engine::SkyMaterial::Create(engine::Color::white(), engine::Color::white(), engine::Color::white());
        pallet->terrainMaterial = engine::Material::Create(engine::Color::white());
        pallet->startEndTerrainMaterial = engine::Material::Create(engine::Color::white());
        pallet->ambientLight = &GameObject::Create("PalletSun", &holder.transform()).AddComponent<engine::Light>();
        sun = &GameObject::Create("Sun").AddComponent<engine::Light>();
    }
    ~FourthPiece() override { engine::Debug::SetConsoleEnabled(true); }

    MapGenerater& Build(const std::vector<int>& slots)
    {
        engine.BeginBatch();
        auto& go = GameObject::Create("MapGenerater");
        go.transform().SetPosition({7, 3, 0});
        auto& g = go.AddComponent<MapGenerater>();
        g.snowObstracles = pallet;
        g.ambientLight = sun;
        g.levelType = {LevelType::snowLevel};
        g.terriain1 = {slots[0]};
        g.terriain2 = {slots[1]};
        g.terriain3 = {slots[2]};
        g.terriain4 = {slots[3]};
        g.currentLevel = 1;
        engine.EndBatch();
        return g;
    }

    static constexpr Vector3 kTurn{0, 30, 0};
    LevelsPalletPtr pallet;
    engine::Light* sun = nullptr;
};

// Slots 1 to 3 are laid straight whatever their template's rotation; slot 4 keeps it, and the end part
// follows its turned exit.
TEST_F(FourthPiece, KeepsItsTemplatesRotationWhereTheFirstThreeAreLaidStraight)
{
    struct Case {
        std::vector<int> slots;
        Vector3 fourthEuler; // the template's rotation of slot 4's piece
    };
    const Case cases[] = {
        {{2, 2, 2, 2}, kTurn},
        {{1, 3, 1, 2}, kTurn},
        {{2, 1, 1, 3}, {8, 25, -4}},
        {{3, 2, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slots[0]) + std::to_string(c.slots[1]) + std::to_string(c.slots[2]) +
                     std::to_string(c.slots[3]));
        MapGenerater& g = Build(c.slots);
        const std::vector<engine::Ref<GameObject>> pieces = {g.first, g.second, g.third, g.fourth};
        engine::Ref<GameObject> previous = g.start;
        for (size_t k = 0; k < pieces.size(); ++k) {
            ASSERT_TRUE(pieces[k]) << "slot " << k + 1;
            const Quaternion expected = k < 3 ? Quaternion::identity() : Quaternion::Euler(c.fourthEuler);
            EXPECT_LT(Quaternion::Angle(pieces[k]->transform().rotation(), expected), 0.01f) << "slot " << k + 1;
            ExpectNear(pieces[k]->transform().position(), previous->transform().GetChild(1)->position(), 1e-3f,
                       "slot " + std::to_string(k + 1) + " stands at the previous exit");
            previous = pieces[k];
        }
        ExpectNear(g.end->transform().position(), g.fourth->transform().GetChild(1)->position(), 1e-3f,
                   "the end part at the fourth piece's exit");
        const Vector3 straightExit = g.fourth->transform().position() +
                                     g.fourth->transform().GetChild(1)->localPosition();
        if (!(c.fourthEuler == Vector3())) {
            EXPECT_GT(Vector3::Distance(g.end->transform().position(), straightExit), 1.0f)
                << "the turned exit is not where a straight piece's would be";
        }
        engine.DestroyImmediate(g.gameObject());
    }
}

struct GrowCase {
    double dt;
    float scale;
};
void PrintTo(const GrowCase& c, std::ostream* os) { *os << "to " << c.scale << ", frame " << c.dt; }

class ObstacleGrowth : public WorldFixture, public testing::WithParamInterface<GrowCase> {};

// Each time the obstacle is switched on it starts from nothing and reaches its full size 0.3 s later,
// growing all the while; the second spawn grows the same way.
TEST_P(ObstacleGrowth, GrowsFromNothingToItsFullScaleOverThreeTenthsOfASecond)
{
    const GrowCase& c = GetParam();
    auto& obstacle = GameObject::Create("Obstacle");
    obstacle.SetActive(false);
    obstacle.AddComponent<SpawnnedObstracleAgent>().scale = c.scale;
    for (int spawn = 0; spawn < 2; ++spawn) {
        SCOPED_TRACE(spawn == 0 ? "first spawn" : "second spawn");
        obstacle.transform().SetLocalScale({5, 5, 5}); // wherever it was left
        obstacle.SetActive(true);
        EXPECT_EQ(obstacle.transform().localScale(), Vector3(0, 0, 0)) << "starts from nothing";
        const double start = engine.clockTime();
        float last = 0.0f;
        bool halfwayChecked = false;
        while (engine.clockTime() - start < 0.6) {
            Frames(1, c.dt);
            const double t = engine.clockTime() - start;
            const Vector3 s = obstacle.transform().localScale();
            EXPECT_FLOAT_EQ(s.y, s.x);
            EXPECT_FLOAT_EQ(s.z, s.x);
            if (t < 0.3 - 1e-6) {
                EXPECT_LT(s.x, c.scale) << "still growing at " << t << " s";
                EXPECT_GT(s.x, last) << "growing at " << t << " s";
            } else if (t > 0.3 + c.dt + 1e-6) {
                EXPECT_FLOAT_EQ(s.x, c.scale) << "full size at " << t << " s";
            }
            if (!halfwayChecked && t >= 0.15 - 1e-6) {
                halfwayChecked = true;
                EXPECT_GT(s.x, 0.3f * c.scale) << "well under way half-way through";
                EXPECT_LT(s.x, 0.95f * c.scale) << "but not there yet";
            }
            last = s.x;
        }
        obstacle.SetActive(false);
        Frames(1, c.dt);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ObstacleGrowth,
                         testing::Values(GrowCase{1.0 / 60.0, 2.0f}, GrowCase{1.0 / 30.0, 2.0f},
                                         GrowCase{1.0 / 60.0, 35.0f}));

// Where each of the aligner's rays starts, found with a thin plate across the ray's path above the prop:
// a plate below the start is hit first (something else: the prop is left alone), a plate above the start
// is never seen and the ray finds the slope below.
class RayLift : public WorldFixture {
protected:
    static constexpr float kPropY = 5.0f;

    GameObject& Plate(float heightAbove)
    {
        auto& plate = GameObject::Create("Plate");
        plate.transform().SetPosition({0, kPropY + heightAbove, 0});
        plate.AddComponent<engine::BoxCollider>().size = {60, 0.02f, 60};
        return plate;
    }
    Aligner& Prop(bool canAlign)
    {
        auto& go = GameObject::Create("Prop");
        go.transform().SetPosition({0, kPropY, 0});
        auto& aligner = go.AddComponent<Aligner>();
        aligner.canAlign = canAlign;
        aligner.scaleMin = aligner.scaleMax = 0.2f;
        return aligner;
    }
    void Clear()
    {
        for (const char* name : {"Plate", "Ground", "Prop"})
            while (GameObject* o = GameObject::Find(name))
                engine.DestroyImmediate(*o);
    }
    static constexpr Vector3 kSlope{20, 0, 0};
};

struct LiftCase {
    const char* ray;
    float plateAbove;
    bool seesTheGround;
};

TEST_F(RayLift, TheTiltingRayStartsTwoUnitsUpTheSinkingAndRetryingRaysOne)
{
    const LiftCase cases[] = {
        {"tilt", 1.8f, false}, {"tilt", 2.2f, true}, // 2 along world up
        {"sink", 0.8f, false}, {"sink", 1.2f, true}, // 1 along the prop's up
        {"retry", 0.8f, false}, {"retry", 1.2f, true},
    };
    for (const LiftCase& c : cases) {
        SCOPED_TRACE(std::string(c.ray) + " with a plate " + std::to_string(c.plateAbove) + " above");
        const std::string ray = c.ray;
        Aligner* prop = nullptr;
        GameObject* ground = nullptr;
        if (ray == "retry") {
            // Nothing below at first: the tilting ray misses and the retries start; the plate and the
            // ground appear before the second attempt.
            prop = &Prop(true);
            prop->ReAlign(Vector3::up());
            ASSERT_FALSE(prop->isAligned);
            ground = &Slab({0, 0, 0}, kSlope);
            Plate(c.plateAbove);
            Frames(70);
        } else {
            ground = &Slab({0, 0, 0}, kSlope);
            Plate(c.plateAbove);
            prop = &Prop(ray == "tilt");
            prop->ReAlign(Vector3::up());
        }
        EXPECT_TRUE(prop->isAligned) << "either ray hits something";
        const engine::Transform& t = prop->transform();
        if (ray == "sink") {
            if (c.seesTheGround)
                ExpectNear(t.position(), {0, -8, 0}, 1e-3f, "8 below the slope's point under it");
            else
                ExpectNear(t.position(), {0, kPropY, 0}, 1e-5f, "left where it was");
        } else {
            const Vector3 expectedUp = c.seesTheGround ? ground->transform().up() : Vector3::up();
            ExpectNear(t.up(), expectedUp, 1e-3f, c.seesTheGround ? "tilted to the slope" : "left upright");
            ExpectNear(t.position(), {0, kPropY, 0}, 1e-5f, "never moved");
        }
        Clear();
    }
}

// The tilting ray's lift is along world up even when the prop has just been turned onto a steep normal:
// 2 units straight up clear a plate at 1.8 that 2 units along the turned prop's up would pass under.
TEST_F(RayLift, TheTiltingRaysLiftIsAlongWorldUpNotThePropsUp)
{
    Slab({0, 0, 0}, kSlope);
    Plate(1.8f);
    Aligner& prop = Prop(true);
    const Vector3 steep = Vector3(1, 1, 0).normalized(); // turned 45 degrees: its own up climbs 1.41 in 2
    prop.ReAlign(steep);
    EXPECT_TRUE(prop.isAligned);
    ExpectNear(prop.transform().up(), steep, 1e-3f, "the plate stops the ray: the prop keeps the normal it was given");
}

} // namespace
