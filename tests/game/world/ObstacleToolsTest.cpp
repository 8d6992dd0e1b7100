// The set-up components around obstacles: mixer, adder tool, contact points and the environment tools.
#include "WorldFixture.h"

#include "engine/core/Debug.h"
#include "engine/core/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Aligner.h"
#include "game/world/EnvFunctions.h"
#include "game/world/ObstracleAdderTool.h"
#include "game/world/ObstracleHandler.h"
#include "game/world/ObstracleMixer.h"
#include "game/world/ObstraclePlacer.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using worldtest::WorldFixture;

// Covers components that work on whole object trees, so the tests build small hierarchies first
// and add the component under test last.
class ObstacleToolsTest : public WorldFixture {
protected:
    // A visible 2-unit box, with an Aligner on request. It is switched off only after its
    // components are in place, so an inactive prop differs from an active one in nothing else.
    GameObject& Prop(const std::string& name, engine::Transform* parent, bool aligned, bool active = true)
    {
        auto& go = GameObject::Create(name, parent);
        go.AddComponent<engine::MeshFilter>(engine::MeshBuilder::Box({2, 2, 2}));
        go.AddComponent<engine::MeshRenderer>();
        if (aligned)
            go.AddComponent<Aligner>();
        go.SetActive(active);
        return go;
    }
};

// Counts and hides the props that carry an Aligner, at whatever depth. Plain lacks one and stays
// visible; Asleep has one but is already inactive, so it isn't counted.
TEST_F(ObstacleToolsTest, TheMixerHidesTheAlignedPropsBeneathIt)
{
    auto& root = GameObject::Create("Props");
    GameObject& a = Prop("A", &root.transform(), true);
    GameObject& b = Prop("B", &a.transform(), true);
    GameObject& plain = Prop("Plain", &root.transform(), false);
    GameObject& asleep = Prop("Asleep", &root.transform(), true, false);
    auto& mixer = root.AddComponent<ObstracleMixer>();
    Frames(1);
    EXPECT_EQ(mixer.total, 2) << "active objects only";
    EXPECT_EQ(mixer.loaded, 2);
    EXPECT_FALSE(a.activeSelf());
    // activeSelf ignores the parents, so this shows B was switched off itself and not merely
    // hidden along with A.
    EXPECT_FALSE(b.activeSelf());
    EXPECT_TRUE(plain.activeSelf());
    EXPECT_FALSE(asleep.activeSelf());
}

// Each active mesh in the tree gets a collider, an Aligner and the shared material. Pebble sits
// beneath Rock, so nested meshes count as well.
TEST_F(ObstacleToolsTest, TheAdderToolMakesEveryMeshACollidableAlignableProp)
{
    auto& root = GameObject::Create("Kit");
    GameObject& rock = Prop("Rock", &root.transform(), false);
    GameObject& pebble = Prop("Pebble", &rock.transform(), false);
    GameObject& hidden = Prop("Hidden", &root.transform(), false, false);
    auto palette = engine::Material::Create(engine::Color::FromRGB(0x336699));
    engine::LogCapture log;
    auto& tool = root.AddComponent<ObstracleAdderTool>();
    // Assigned after the component is added, which is early enough because the tool does its work
    // when the frame runs.
    tool.colorPallet = palette;
    Frames(1); // runs once by itself before the first frame

    ASSERT_EQ(tool.meshes.size(), 2u);
    for (GameObject* go : {&rock, &pebble}) {
        auto* collider = go->GetComponent<engine::MeshCollider>();
        ASSERT_NE(collider, nullptr) << go->name;
        // The collider shares the very mesh that is drawn rather than a copy.
        EXPECT_EQ(collider->sharedMesh, go->GetComponent<engine::MeshFilter>()->mesh);
        Aligner* aligner = go->GetComponent<Aligner>();
        ASSERT_NE(aligner, nullptr);
        // Props made by the tool start with tilting off and a lower scale bound of 0, so these
        // values have to be set before the props are aligned for real.
        EXPECT_FALSE(aligner->canAlign);
        EXPECT_EQ(aligner->scaleMin, 0.0f);
        EXPECT_EQ(go->GetComponent<engine::MeshRenderer>()->material, palette);
    }
    EXPECT_EQ(hidden.GetComponent<Aligner>(), nullptr);
    // The log line appears once per run, so a count of 1 shows the tool didn't run again.
    EXPECT_EQ(log.Count("Pressed"), 1);
}

// Contact points are the handler's direct children, and their order settles ties.
TEST_F(ObstacleToolsTest, TheNearestContactPointWinsAndTiesKeepTheEarlierOne)
{
    auto& handlerObject = GameObject::Create("Handler");
    std::vector<GameObject*> points;
    for (Vector3 at : {Vector3(0, 0, 10), Vector3(0, 0, -10), Vector3(5, 0, 0), Vector3(-5, 0, 0)}) {
        auto& p = GameObject::Create("Point", &handlerObject.transform());
        p.transform().SetPosition(at);
        points.push_back(&p);
    }
    // Added before the handler, so it would be collected if the handler looked deeper than one
    // level.
    GameObject::Create("Grandchild", &points[0]->transform());
    auto& handler = handlerObject.AddComponent<ObstracleHandler>();
    ASSERT_EQ(handler.contactPoints.size(), 4u) << "direct children only, in order";

    struct Case {
        Vector3 from;
        int expected;
    };
    // From the origin the distances are 10, 10, 5 and 5, so points 2 and 3 tie and 2 wins. From
    // 1000 units up the same pair still ties at about 1000.01, against 1000.05 for the other two,
    // so the small difference must survive the large height.
    for (Case c : {Case{{0, 0, 9}, 0}, Case{{1, 0, -20}, 1}, Case{{4, 3, 0}, 2}, Case{{0, 0, 0}, 2}, Case{{-100, 0, 0}, 3},
                   Case{{0, 1000, 0}, 2}}) {
        EXPECT_EQ(handler.GiveNearestPoint(c.from), points[static_cast<size_t>(c.expected)])
            << c.from.x << "," << c.from.y << "," << c.from.z;
    }
    // An empty list gives null, so callers have to check the result.
    EXPECT_EQ(ObstracleHandler::GetClosestPathPoint({1, 2, 3}, {}), nullptr);
}

// Runs the three tools in their working order: scatter over the placers below the root, re-align
// what was placed, then delete it.
TEST_F(ObstacleToolsTest, TheEnvironmentToolsRescatterRealignAndDelete)
{
    Slab({0, 0, 0});
    auto& root = GameObject::Create("Environment");
    auto pallet = std::make_shared<LevelsPallet>();
    pallet->obstracles = {engine::Prefab("Stone", []() -> GameObject& {
        auto& go = GameObject::Create("Stone");
        auto& aligner = go.AddComponent<Aligner>();
        aligner.canAlign = true;
        aligner.scaleMin = 1;
        aligner.scaleMax = 1;
        return go;
    })};
    // Set on the palette before the tools run; they pass the palette's obstacles on to the
    // placers, which start with none of their own.
    pallet->obstracleIntensity = 2;
    std::vector<ObstraclePlacer*> placers;
    for (int i = 0; i < 2; ++i) {
        auto& piece = GameObject::Create("Piece" + std::to_string(i), &root.transform());
        auto& child = GameObject::Create("ObstraclePlacer", &piece.transform());
        auto mesh = std::make_shared<engine::Mesh>();
        for (int v = 0; v < 40; ++v) {
            // Forty vertices in a row, 5 units apart from x = 0 to 195 and half a unit above the
            // ground. The second piece's row lies 20 units along z.
            mesh->vertices.push_back({static_cast<float>(v) * 5.0f, 0.5f, static_cast<float>(i) * 20.0f});
            mesh->normals.push_back(Vector3::up());
        }
        child.AddComponent<engine::MeshFilter>(mesh);
        placers.push_back(&child.AddComponent<ObstraclePlacer>());
    }
    auto& tools = root.AddComponent<EnvFunctions>();
    tools.levelPallet = pallet;

    tools.PlaceOvstracles();
    size_t placed = 0;
    for (ObstraclePlacer* placer : placers) {
        // A placer appends its vertices on each pass instead of replacing them, so two passes over
        // 40 leave 80.
        EXPECT_EQ(placer->attackPoints_.size(), 80u) << "two passes";
        EXPECT_EQ(placer->obstracles.size(), 1u);
        placed += placer->spawnedPoints.size();
    }
    // Which vertices get a stone is random. The steps below need at least one, so the test stops
    // here if there is none.
    ASSERT_GT(placed, 0u);

    // Turned by hand, then stood back up by re-aligning on the flat ground.
    Aligner* any = root.GetComponentInChildren<Aligner>();
    ASSERT_NE(any, nullptr);
    any->transform().SetEulerAngles({40, 0, 0});
    tools.RealignEverytingAgain();
    EXPECT_LT((any->transform().up() - Vector3::up()).magnitude(), 1e-4f);

    // Checked without running a frame in between: the stones must be gone as soon as the call
    // returns.
    tools.DeleteObstracles();
    EXPECT_TRUE(root.GetComponentsInChildren<Aligner>().empty());
    // A reference to a destroyed object tests as false, so entries still held in the list can be
    // checked without touching the dead stones.
    for (ObstraclePlacer* placer : placers)
        for (const auto& obstacle : placer->spawnedPoints)
            EXPECT_FALSE(obstacle) << "destroyed at once";
}

} // namespace
