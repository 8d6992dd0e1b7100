/*
 * Checks that a generator turns one row of its level tables into a chain of terrain pieces between
 * a start and an end part, and dresses the scene from the palette chosen by the row's planet type.
 * Small template pieces with known exit offsets make each joint predictable, and the palette tag
 * in their names shows where a piece came from. The fixture holds two such palettes and a scene
 * light, and fills in a generator inside an engine batch, so its fields are set before it builds.
 * Tests that need further fields set first wrap that call in a batch of their own.
 */
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/math/Random.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/world/EffectorFollow.h"
#include "game/world/MapGenerater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Prefab;
using engine::Quaternion;
using engine::Vector3;

// A piece whose exit anchor (child 1) lies `exit` from its origin; child 0 is its placer.
// With `deepRenderer` the root draws nothing and the first renderer sits on child 0.
Prefab Piece(const std::string& name, const Vector3& exit, bool deepRenderer = false)
{
    // The factory captures by value because the prefab keeps it and calls it long after this
    // function's arguments are gone.
    return Prefab(name, [name, exit, deepRenderer]() -> GameObject& {
        auto& root = GameObject::Create(name);
        auto mesh = engine::MeshBuilder::Box({10, 1, 10});
        if (!deepRenderer) {
            root.AddComponent<engine::MeshFilter>(mesh);
            root.AddComponent<engine::MeshRenderer>();
        }
        // The placer has to be created before the exit: children are found by index, and the exit
        // must be number 1.
        auto& placer = GameObject::Create("Placer", &root.transform());
        if (deepRenderer) {
            placer.AddComponent<engine::MeshFilter>(mesh);
            placer.AddComponent<engine::MeshRenderer>();
        }
        // The offset is local, so the exit moves along when the generator places the piece.
        GameObject::Create("Exit", &root.transform()).transform().SetLocalPosition(exit);
        return root;
    });
}

// Templates named by palette: terrain n leads n*100 along z and n down.
LevelsPalletPtr Pallet(const std::string& tag, engine::Transform* lights, const Vector3& sunEuler)
{
    auto p = std::make_shared<LevelsPallet>();
    // Terrain n lands at index n - 1, which is why slot values count from 1 and leave 0 free to
    // mean empty. Number 2 is the one without a renderer on its root.
    for (int n = 1; n <= 4; ++n)
        p->terrains.push_back(Piece(tag + "Terrain" + std::to_string(n),
                                    {0, -static_cast<float>(n), 100.0f * static_cast<float>(n)}, n == 2));
    // The two variants share their geometry and differ only in the last digit of their name, so
    // the random choice between them never changes where the pieces should go.
    for (int v = 0; v < 2; ++v) {
        p->startPart.push_back(Piece(tag + "Start" + std::to_string(v), {0, -5, 50}));
        p->endPart.push_back(Piece(tag + "End" + std::to_string(v), {0, 0, 30}));
    }
    p->skyBox = engine::SkyMaterial::Create(engine::Color::FromRGB(0x101010), engine::Color::FromRGB(0x202020),
                                            engine::Color::FromRGB(0x303030));
    p->terrainMaterial = engine::Material::Create(engine::Color::white());
    p->startEndTerrainMaterial = engine::Material::Create(engine::Color::white());
    p->fogColor = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
    // The palette's light serves as a source of rotation: the generator's own light is expected to
    // end up turned the same way.
    auto& sun = GameObject::Create(tag + "Sun", lights);
    sun.transform().SetEulerAngles(sunEuler);
    p->ambientLight = &sun.AddComponent<engine::Light>();
    return p;
}

// Owns the engine, the two palettes and the scene's light. The palettes are rebuilt for each test,
// so a test may alter them freely.
class MapGeneraterTest : public testing::Test {
protected:
    MapGeneraterTest()
    {
        engine::Debug::SetConsoleEnabled(false);
        auto& holder = GameObject::Create("Pallets");
        // The holder is switched off before the palettes' lights are created beneath it, leaving
        // the one made below as the scene's active sun.
        holder.SetActive(false);
        snow = Pallet("Snow", &holder.transform(), {30, 60, 0});
        fallback = Pallet("Fallback", &holder.transform(), {10, 0, 0});
        auto& sunObject = GameObject::Create("Sun");
        sun = &sunObject.AddComponent<engine::Light>();
    }
    // The console switch is static and outlives the fixture, so it is put back for whichever tests
    // run next.
    ~MapGeneraterTest() override { engine::Debug::SetConsoleEnabled(true); }

    // A generator at `at` whose row 2 holds the given planet type and slots (row 1 is a decoy).
    MapGenerater& Build(LevelType type, std::vector<int> slots, const Vector3& at = {7, 3, 0})
    {
        // Adding the component must not start the build yet, since the palettes, light and table
        // rows are assigned only afterwards. By the time the batch ends they are all in place.
        engine.BeginBatch();
        auto& go = GameObject::Create("MapGenerater");
        go.transform().SetPosition(at);
        auto& g = go.AddComponent<MapGenerater>();
        g.snowObstracles = snow;
        // This palette is preset rather than tied to a planet type, so it remains in use when the
        // type selects none.
        g.currentPallet = fallback;
        g.ambientLight = sun;
        g.levelType = {LevelType::greenLevel, type};
        // Row 1 names terrain 4 in each column; a generator that read the wrong row would show up
        // with Terrain4 in all its slots.
        g.terriain1 = {4, slots[0]};
        g.terriain2 = {4, slots[1]};
        g.terriain3 = {4, slots[2]};
        g.terriain4 = {4, slots[3]};
        // Set counting from 1; the generator lowers it to the 0-based index 1, the row under test.
        g.currentLevel = 2;
        engine.EndBatch();
        return g;
    }

    // Declared ahead of the palettes and so destroyed after them: they let go of their materials
    // and prefabs while the engine still exists.
    engine::Engine engine;
    LevelsPalletPtr snow, fallback;
    engine::Light* sun = nullptr;
};

// World position of the piece's exit anchor. The reference must not be empty.
Vector3 Exit(const engine::Ref<GameObject>& piece) { return piece->transform().GetChild(1)->position(); }

// Each piece starts where the one before it ends. For slots 3, 1, 4, 2 with no piece turned, the
// start at (7, 3, 0) leads to (7, -2, 50), and the terrains' exits follow at (7, -5, 350), (7, -6,
// 450), (7, -10, 850) and (7, -12, 1050), where the end part goes.
TEST_F(MapGeneraterTest, RowsChainTheirPiecesFromTheStartAndEndAtTheLastExit)
{
    struct Case {
        const char* name;
        LevelType type;
        std::vector<int> slots;
        std::vector<std::string> pieces; // slots 1-4, "" where empty
        const char* pallet;
    };
    const Case cases[] = {
        {"four slots", LevelType::snowLevel, {3, 1, 4, 2}, {"Terrain3", "Terrain1", "Terrain4", "Terrain2"}, "Snow"},
        {"only slot 1", LevelType::snowLevel, {2, 0, 0, 0}, {"Terrain2", "", "", ""}, "Snow"},
        {"zeros", LevelType::snowLevel, {0, 0, 0, 0}, {"", "", "", ""}, "Snow"},
        {"type outside 0-10", static_cast<LevelType>(42), {1, 2, 0, 0}, {"Terrain1", "Terrain2", "", ""}, "Fallback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapGenerater& g = Build(c.type, c.slots);
        EXPECT_EQ(g.currentLevel, 1) << "the 0-based row is kept";
        EXPECT_EQ(g.currentPallet, std::string(c.pallet) == "Snow" ? snow : fallback);
        ASSERT_TRUE(g.start);
        // rfind with position 0 tests for a prefix, because the digit at the end of the name is
        // drawn at random.
        EXPECT_EQ(g.start->name.rfind(std::string(c.pallet) + "Start", 0), 0u) << g.start->name;
        EXPECT_EQ(g.start->transform().parent(), &g.transform());
        EXPECT_EQ(g.start->transform().position(), Vector3(7, 3, 0)) << "the start sits on the generator";

        const engine::Ref<GameObject>* slots[] = {&g.first, &g.second, &g.third, &g.fourth};
        // Holds the piece whose exit comes next. Empty slots leave it untouched, so after the loop
        // it is the last piece built, or still the start.
        engine::Ref<GameObject> previous = g.start;
        for (size_t k = 0; k < 4; ++k) {
            if (c.pieces[k].empty()) {
                EXPECT_FALSE(*slots[k]) << "slot " << k + 1;
                continue;
            }
            ASSERT_TRUE(*slots[k]) << "slot " << k + 1;
            const GameObject& piece = **slots[k];
            EXPECT_EQ(piece.name, c.pallet + c.pieces[k]);
            EXPECT_EQ(piece.transform().parent(), &g.transform());
            EXPECT_LT(Vector3::Distance(piece.transform().position(), Exit(previous)), 1e-3f) << "slot " << k + 1;
            previous = *slots[k];
        }
        ASSERT_TRUE(g.end);
        EXPECT_EQ(g.end->name.rfind(std::string(c.pallet) + "End", 0), 0u);
        // With no terrain at all the end part isn't joined to the start's exit. The generator
        // stands at (7, 3, 0), so the world origin can't be confused with the generator's own
        // position.
        Vector3 endAt = previous == g.start ? Vector3::zero() : Exit(previous);
        EXPECT_LT(Vector3::Distance(g.end->transform().position(), endAt), 1e-3f)
            << "the end part follows the last piece, or stays at the world origin without one";
        engine::Destroy(&g.gameObject());
        // Destroy takes effect as a frame runs, so one frame clears this map before the next case
        // builds its own.
        engine.RunFrames(1, 1.0 / 60.0);
    }
}

// Start and end are collected separately, so a fault in one draw can't hide behind the other. The
// seeds are fixed, which makes the outcome the same on each run.
TEST_F(MapGeneraterTest, StartAndEndAreEachDrawnFromTheFirstTwo)
{
    std::vector<std::string> starts, ends;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        // Reseeding right before the build makes the draws depend on the seed alone.
        engine::Random::InitState(seed);
        MapGenerater& g = Build(LevelType::snowLevel, {1, 0, 0, 0});
        starts.push_back(g.start->name);
        ends.push_back(g.end->name);
        engine::Destroy(&g.gameObject());
        engine.RunFrames(1, 1.0 / 60.0);
    }
    for (const auto* names : {&starts, &ends}) {
        bool first = false, second = false;
        for (const auto& n : *names) {
            // The variant digit is the last character of the name, as in SnowStart0.
            first |= n.back() == '0';
            second |= n.back() == '1';
        }
        EXPECT_TRUE(first && second) << "both templates are drawn over 24 seeds";
    }
}

TEST_F(MapGeneraterTest, DressesTheSceneAndPaintsEveryPieceFromThePalette)
{
    auto& settings = engine::RenderSettings::Get();
    // Render settings are shared, so fog is turned off first; finding it on afterwards proves the
    // generator did it.
    settings.fog = false;
    std::vector<engine::Ref<GameObject>> followed = {&GameObject::Create("Player")};
    MapGenerater& g = Build(LevelType::snowLevel, {1, 2, 3, 4});
    g.player = followed; // read only when there is an effect: this palette has none

    EXPECT_EQ(settings.skybox, snow->skyBox);
    EXPECT_TRUE(settings.fog);
    EXPECT_EQ(settings.fogColor, snow->fogColor);
    // Compared as an angle because rotations carry rounding error. The two palettes' suns point in
    // different directions, so this also shows which palette was used.
    EXPECT_LT(Quaternion::Angle(sun->transform().rotation(), snow->ambientLight->transform().rotation()), 0.01f);
    for (const auto* piece : {&g.start, &g.end})
        EXPECT_EQ((*piece)->GetComponentInChildren<engine::MeshRenderer>()->material, snow->startEndTerrainMaterial);
    // The lookup covers the root and its children, so it finds the renderer of terrain 2 as well
    // as those on the roots.
    for (const auto* piece : {&g.first, &g.second, &g.third, &g.fourth}) {
        auto* renderer = (*piece)->GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->material, snow->terrainMaterial) << (*piece)->name;
    }
    // Terrain 2 draws from its first child: that renderer is the one painted.
    EXPECT_EQ(&g.second->GetComponentInChildren<engine::MeshRenderer>()->gameObject(),
              &g.second->transform().GetChild(0)->gameObject());
    EXPECT_TRUE(engine.FindObjectsOfType<EffectorFollow>(true).empty());
}

// The follower closes a share of the remaining gap on each frame, so its path depends on the frame
// length and is checked at three rates.
TEST_F(MapGeneraterTest, TheSpecialEffectIsMadeAtTheOriginAndTrailsThePlayerAtRateSix)
{
    snow->specialEffects = Prefab("Snowfall", []() -> GameObject& {
        auto& go = GameObject::Create("Snowfall");
        go.AddComponent<EffectorFollow>();
        return go;
    });
    for (double dt : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 144.0}) {
        SCOPED_TRACE(dt);
        auto& player = GameObject::Create("Player");
        player.transform().SetPosition({60, -30, 120});
        // Build's own batch nests inside this one, so the player list is filled before the
        // generator does its work and hands the target to the effect.
        engine.BeginBatch();
        MapGenerater& g = Build(LevelType::snowLevel, {1, 0, 0, 0});
        g.player = {&player};
        engine.EndBatch();
        auto effects = engine.FindObjectsOfType<EffectorFollow>();
        ASSERT_EQ(effects.size(), 1u);
        EffectorFollow& follow = *effects[0];
        EXPECT_EQ(follow.target.get(), &player);
        EXPECT_EQ(follow.transform().parent(), nullptr);
        EXPECT_EQ(follow.transform().position(), Vector3::zero());

        // Each frame closes the share 6 x dt of the gap.
        const float f = static_cast<float>(6.0 * static_cast<double>(static_cast<float>(dt)));
        float gap = 1.0f;
        for (int frame = 1; frame <= 5; ++frame) {
            engine.RunFrames(1, dt);
            gap *= 1.0f - f;
            Vector3 expected = player.transform().position() * (1.0f - gap);
            EXPECT_LT(Vector3::Distance(follow.transform().position(), expected), 0.01f) << "frame " << frame;
        }
        // A frame of a sixth of a second or more lands it on the player.
        player.transform().SetPosition({-40, 10, 900});
        // 6 x 0.2 = 1.2 would be more than the whole gap; the share stops at 1, so the effect
        // arrives without shooting past the player.
        engine.RunFrames(1, 0.2);
        EXPECT_LT(Vector3::Distance(follow.transform().position(), player.transform().position()), 1e-3f);

        // The effect has no parent, so destroying the generator doesn't remove it. Left behind, it
        // would break the next rate's check for exactly one follower.
        engine::Destroy(&follow.gameObject());
        engine::Destroy(&g.gameObject());
        engine::Destroy(&player);
        engine.RunFrames(1, dt);
    }
}

// Bad content is reported both in the returned list and in the log, and the generator still runs
// through a frame with it.
TEST_F(MapGeneraterTest, ContentThatBreaksTheRulesIsNamedAndBuiltAroundWithoutACrash)
{
    // The problem text must match the first entry of the list exactly; further entries may follow
    // it.
    struct Case {
        const char* name;
        std::vector<int> slots;
        int row;
        bool dropStarts;
        const char* problem;
    };
    const Case cases[] = {
        {"a slot after an empty one", {1, 0, 3, 0}, 2, false, "terriain3 follows an empty slot"},
        {"a piece beyond the palette", {5, 0, 0, 0}, 2, false, "terriain1 names piece 5 of 4"},
        {"a missing row", {1, 0, 0, 0}, 9, false, "row 9 has no planet type"},
        {"one start part", {1, 0, 0, 0}, 2, true, "palette has 1 start parts, needs two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This shortens the palette shared by the cases, so it belongs to the last one.
        if (c.dropStarts)
            snow->startPart.resize(1);
        // Capturing starts before the generator exists, so messages logged while it builds are
        // included.
        engine::LogCapture log;
        engine.BeginBatch();
        MapGenerater& g = Build(LevelType::snowLevel, c.slots);
        // Replaces the row set by Build while the outer batch still holds the generator back. Rows
        // count from 1 here too, and the table has only two.
        g.currentLevel = c.row;
        auto problems = g.ContentProblems(c.row);
        engine.EndBatch();
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front(), c.problem);
        EXPECT_TRUE(log.Contains(c.problem));
        engine::Destroy(&g.gameObject());
        engine.RunFrames(1, 1.0 / 60.0);
    }
}

} // namespace
