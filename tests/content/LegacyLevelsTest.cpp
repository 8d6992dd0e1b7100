// The glider mode's content: the build list, what each level holds, that they get harder, the workshop,
// and a whole run on autopilot from a fresh store.
#include "ContentFixture.h"

#include "content/Content.h"
#include "content/legacy/LegacyAutopilot.h"
#include "content/legacy/LegacyTuning.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiMeshBuilder.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/legacy/AIMovement.h"
#include "game/legacy/AiMonkeyController.h"
#include "game/legacy/CameraShake.h"
#include "game/legacy/LoadNextLevel.h"
#include "game/legacy/MovementController.h"
#include "game/legacy/PlayerController.h"
#include "game/legacy/PlayerMovement.h"
#include "game/legacy/SceneManagerScript.h"
#include "game/legacy/UIManager.h"

namespace contenttest {
namespace {

// Cast to int so that the counts compare with the signed bounds and running values in the tests.
int Tagged(const char* tag) { return static_cast<int>(engine::GameObject::FindGameObjectsWithTag(tag).size()); }

// Gives a default Rect when the object or its UiRect is absent, so a renamed element shows up as a
// failed comparison and not as a null dereference.
engine::Rect RectOf(const char* name)
{
    engine::GameObject* object = engine::GameObject::Find(name);
    const engine::UiRect* rect = object ? object->GetComponent<engine::UiRect>() : nullptr;
    return rect ? content::CanvasRectOf(*rect) : engine::Rect{};
}

// Where a label's glyphs reach across its canvas, built as a frame's draw list builds them at that scale.
struct Across {
    // Starts inside out, so the first vertex sets both ends. With no vertices left stays above
    // right, which is how a caller can tell that nothing was drawn.
    float left = 1e9f, right = -1e9f;
};
// Builds the text into a draw list of its own, so no frame has to be rendered, and takes the
// extremes of the vertices. The text's object must have a UiRect, as it is dereferenced unchecked.
Across DrawnAcross(engine::Text& text, float pixelsPerUnit)
{
    engine::UiDrawList list;
    engine::UiMeshBuilder builder(list);
    text.Build(builder, content::CanvasRectOf(*text.gameObject().GetComponent<engine::UiRect>()), pixelsPerUnit);
    Across a;
    for (const engine::UiVertex& v : list.vertices) {
        a.left = std::min(a.left, v.position.x);
        a.right = std::max(a.right, v.position.x);
    }
    return a;
}

// Strict comparisons: boxes that only share an edge do not overlap. With a from 0 to 10 and b from
// 10 to 20 across, b.x < a.xMax() is 10 < 10, which is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b)
{
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

class LegacyContent : public ContentFixture {
protected:
    // These are statics and outlive a test, so each test puts them back before it loads a scene;
    // otherwise the result would depend on which test ran earlier in the process.
    LegacyContent()
    {
        SceneManagerScript::gameState = GameStateEnum::Init;
        UIManager::busy = false;
        UIManager::AdNum = 0;
        UIManager::onlyOnce = true;
    }
};

TEST_F(LegacyContent, TheLoaderComesFirstThenTheLevelsInOrderThenTheWorkshop)
{
    engine::BuildList list = content::LegacyBuildList();
    const auto& levels = content::GliderLevels();
    ASSERT_GE(levels.size(), 6u);
    // The two extra entries are the loader at 0 and the workshop at the end, which puts level i at
    // build index i + 1. The other tests load scenes by that rule.
    ASSERT_EQ(list.size(), static_cast<int>(levels.size()) + 2);
    EXPECT_EQ(list.at(0).name, "Loader");
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(list.at(static_cast<int>(i) + 1).name, levels[i].name);
    EXPECT_EQ(list.at(list.size() - 1).name, "Workshop");
}

TEST_F(LegacyContent, EveryLevelIsARealCourseAndTheyGetHarder)
{
    engine.scenes().SetBuildList(content::LegacyBuildList());
    const auto& levels = content::GliderLevels();
    // Values no level can fall short of, so the first level passes the comparisons below and only
    // sets the marks for the second.
    int lastObstacles = -1, lastRivals = -1, lastGaps = -1;
    float lastWidth = 1e9f;
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i].name);
        ASSERT_TRUE(engine.scenes().LoadScene(static_cast<int>(i) + 1));
        Frames(1);
        EXPECT_GE(Tagged("Finish"), 1);
        EXPECT_GE(Tagged("Boost"), 1);
        EXPECT_GE(Tagged("Coin"), 20);
        EXPECT_GE(Tagged("GameEnd"), 1);
        const int obstacles = Tagged("Obstacle");
        EXPECT_GE(obstacles, 8);
        int ramps = 0, gaps = 0;
        // Each comparison adds 0 or 1, counting the sections of both kinds in one pass over the
        // level's description.
        for (const content::CourseSection& s : levels[i].sections) {
            ramps += s.kind == content::SectionKind::Ramp;
            gaps += s.kind == content::SectionKind::Gap;
        }
        EXPECT_GE(ramps, 1);
        // The rivals found in the loaded scene must match the number in the level's data, which
        // the ordering check below then relies on.
        EXPECT_EQ(static_cast<int>(engine.FindObjectsOfType<AIMovement>().size()), levels[i].rivals);
        EXPECT_GE(levels[i].rivals, 2);
        ASSERT_NE(PlayerMovement::instance.get(), nullptr);
        EXPECT_NE(UIManager::instance.get(), nullptr);
        EXPECT_NE(LoadNextLevel::instance.get(), nullptr);
        EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::Start);
        // Harder in order: more obstacles and rivals, more chasms, narrower runs.
        EXPECT_GE(obstacles, lastObstacles);
        // Equal neighbours pass: a level may repeat the last one's count or width but never step
        // back to an easier one.
        EXPECT_GE(levels[i].rivals, lastRivals);
        EXPECT_GE(gaps, lastGaps);
        EXPECT_LE(levels[i].width, lastWidth);
        lastObstacles = obstacles;
        lastRivals = levels[i].rivals;
        lastGaps = gaps;
        lastWidth = levels[i].width;
        if (i > 0) { // each its own look
            const auto& a = levels[i].look.ground;
            const auto& b = levels[i - 1].look.ground;
            EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b);
        }
    }
}

TEST_F(LegacyContent, TheWorkshopsVehiclesMove)
{
    engine::BuildList list = content::LegacyBuildList();
    // Taken before the list is moved into the scene manager, after which its size can no longer be
    // relied on.
    const int workshop = list.size() - 1;
    engine.scenes().SetBuildList(std::move(list));
    ASSERT_TRUE(engine.scenes().LoadScene(workshop));
    Frames(1);
    auto* kart = engine.FindObjectOfType<PlayerController>();
    auto* monkey = engine.FindObjectOfType<AiMonkeyController>();
    auto* car = engine.FindObjectOfType<MovementController>();
    ASSERT_TRUE(kart && monkey && car);
    // Starting points are read after one frame, and each vehicle must then gain its own distance
    // along z over the next 480 frames.
    const float kartZ = kart->transform().position().z, monkeyZ = monkey->transform().position().z,
                carZ = car->transform().position().z;
    Frames(60 * 8);
    EXPECT_GT(kart->transform().position().z, kartZ + 20.0f);
    EXPECT_GT(monkey->transform().position().z, monkeyZ + 100.0f);
    EXPECT_GT(car->transform().position().z, carZ + 5.0f);
    // The orange kart has rolled through the shake zone by now.
    ASSERT_NE(CameraShake::Instance.get(), nullptr);
}

TEST_F(LegacyContent, BackToTheHillsFromTheWorkshopKeepsTheHudsLevelWithTheCount)
{
    // The workshop's continue button must bring both stored numbers to the same value. In the
    // second case 9 and 8 must both become 10: adding one to each would leave levelNum at 9, so
    // the expected value follows LevelNumber.
    struct Case {
        const char* save;
        int levelNumber, levelNum; // as the workshop finds them
        int expected;              // both, on the first level again
    };
    const Case cases[] = {
        {"in step, straight from the last level", 8, 8, 9},
        {"a gap left by an earlier visit", 9, 8, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        engine::BuildList list = content::LegacyBuildList();
        const int workshop = list.size() - 1;
        engine.scenes().SetBuildList(std::move(list));
        // The store is written before the scene loads, so the workshop finds these values from its
        // first frame, as if the player had arrived there from a level.
        store->SetInt("LastScene", workshop);
        store->SetInt("LevelNumber", c.levelNumber);
        store->SetInt("levelNum", c.levelNum);
        ASSERT_TRUE(engine.scenes().LoadScene(workshop));
        Frames(2);
        engine::GameObject* button = engine::GameObject::Find("ContinueButton");
        ASSERT_NE(button, nullptr);
        engine::Vector2 at;
        // Fills in the button's centre on the screen, so the press goes through the pointer input
        // like a real one and not straight to the handler.
        ASSERT_TRUE(engine::UiSystem::Of(engine).ScreenCenter(*button, at));
        // Down and Up are queued with a frame between them, so the press and the release are seen
        // in different frames; the frames after that let the first level load.
        engine.input().QueueEvent({engine::PointerEvent::Type::Down, at});
        Frames(1);
        engine.input().QueueEvent({engine::PointerEvent::Type::Up, at});
        Frames(3);
        ASSERT_EQ(engine.scenes().GetActiveScene().buildIndex(), 1);
        EXPECT_EQ(store->GetInt("LastScene"), 1);
        EXPECT_EQ(store->GetInt("LevelNumber"), c.expected);
        EXPECT_EQ(store->GetInt("levelNum"), c.expected);
        ASSERT_TRUE(UIManager::instance && UIManager::instance->levelNoText);
        ASSERT_TRUE(LoadNextLevel::instance && LoadNextLevel::instance->levelNumberText);
        // The HUD and the level-end label must both show the stored number, so neither may keep a
        // count of its own.
        EXPECT_EQ(UIManager::instance->levelNoText->text, "LEVEL " + std::to_string(c.expected));
        EXPECT_EQ(LoadNextLevel::instance->levelNumberText->text, "Level " + std::to_string(c.expected));
    }
}

TEST_F(LegacyContent, TheCoinCountIsDrawnBesideItsIconInsideItsBox)
{
    // A two-digit level, so the level label is tested wider than a single digit would make it.
    store->SetInt("levelNum", 99);
    engine.scenes().SetBuildList(content::LegacyBuildList());
    ASSERT_TRUE(engine.scenes().LoadScene(1));
    Frames(1);
    ASSERT_TRUE(UIManager::instance && UIManager::instance->coinText && UIManager::instance->levelNoText);
    engine::Text& count = *UIManager::instance->coinText;
    const engine::Rect box = RectOf("CoinBox"), icon = RectOf("CoinIcon"), level = RectOf("LevelBox");
    EXPECT_FALSE(Overlap(box, level)) << "the coin box keeps clear of the level's";
    // Only the horizontal reach of the glyphs is measured, and it must stay strictly within the
    // level box.
    const Across levelDrawn = DrawnAcross(*UIManager::instance->levelNoText, 0.5f);
    EXPECT_GT(levelDrawn.left, level.x) << UIManager::instance->levelNoText->text;
    EXPECT_LT(levelDrawn.right, level.xMax());
    EXPECT_GE(icon.x, box.x);
    EXPECT_GE(icon.y, box.y);
    EXPECT_LE(icon.yMax(), box.yMax());
    // Counts from one to five digits, each at both scales, since the glyphs are built anew for
    // each scale and their edges may shift.
    for (float pixelsPerUnit : {0.5f, 1.0f}) // the default window and one twice as large
        for (int coins : {0, 1, 7, 42, 808, 4444, 99999}) {
            SCOPED_TRACE(std::to_string(coins) + " coins at " + std::to_string(pixelsPerUnit) + " pixels a unit");
            UIManager::instance->ChangeCoinText(coins);
            ASSERT_EQ(count.text, std::to_string(coins));
            const Across drawn = DrawnAcross(count, pixelsPerUnit);
            // Must come before the edge checks: with nothing drawn, left is 1e9 and right is -1e9,
            // and both of those would pass.
            ASSERT_LT(drawn.left, drawn.right) << "the count is drawn";
            EXPECT_GT(drawn.left, icon.xMax()) << "the icon covers none of the first digit";
            EXPECT_LT(drawn.right, box.xMax()) << "the last digit stays in the box";
        }
}

TEST_F(LegacyContent, TheAutopilotWinsTheFirstLevelsFromAFreshStore)
{
    content::RaceOptions options;
    options.autopilot = true;
    engine.scenes().SetBuildList(content::LegacyBuildList(options));
    // Set up before the loader scene is loaded, so that the message about the missing key is
    // caught.
    engine::LogCapture log;
    ASSERT_TRUE(engine.scenes().LoadScene(0));
    // Runs in steps of 60 frames and stops once LevelNumber reaches 3, that is after two wins. The
    // limit of 150 steps, 9000 frames, keeps a stuck autopilot from hanging the test.
    for (int second = 0; second < 150 && store->GetInt("LevelNumber") < 3; ++second)
        Frames(60);
    EXPECT_EQ(log.Count("No key found. Loading first level."), 1);
    EXPECT_EQ(store->GetInt("LevelNumber"), 3);
    EXPECT_EQ(store->GetInt("LastScene"), 3);
    // The fallback of 1 applies if the key was never written, so an absent levelNum fails here as
    // well.
    EXPECT_EQ(store->GetInt("levelNum", 1), 3);
    EXPECT_GT(store->GetInt("coin"), 10);
    // A further 30 frames, so that the scene checked next is the one the game has settled on: the
    // third level, at build index 3.
    Frames(30);
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex(), 3);
}

} // namespace
} // namespace contenttest
