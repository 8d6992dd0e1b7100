// The glider mode's game state and additive loader: registration, the five routines, their events and the
// HUD's cover fades holding them.
#include "LegacyFixture.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"

#include <functional>

namespace legacytest {
namespace {

using engine::Ref;

// Base stays loaded throughout as index 0, with Extra as 1 and Other as 2 coming and going on top
// of it. The listeners note the frame, the loaded scenes and the state at the moment of each
// event, because checks made after the frame would already see later changes.
class Loader : public LegacyFixture {
protected:
    Loader()
    {
        engine::BuildList list;
        list.Add("Base", [](engine::Scene&) {})
            .Add("Extra", [this](engine::Scene&) {
                otherLoadedWhenExtraWasBuilt = engine.scenes().GetSceneByName("Other") != nullptr;
                Make("ExtraThing");
            })
            .Add("Other", [this](engine::Scene&) { Make("OtherThing"); });
        engine.scenes().SetBuildList(std::move(list));
        engine.scenes().LoadScene(0);
        loader = &Make("Loader").AddComponent<SceneManagerScript>();
        SceneManagerScript::startSceneChange.AddListener([this] { startFrames.push_back(engine.frameCount()); });
        SceneManagerScript::endSceneChange.AddListener([this] {
            endFrames.push_back(engine.frameCount());
            extraLoadedAtEnd.push_back(Loaded("Extra"));
            stateAtEnd.push_back(SceneManagerScript::gameState);
        });
        Frames(1);
    }

    bool Loaded(const std::string& name) { return engine.scenes().GetSceneByName(name) != nullptr; }

    SceneManagerScript* loader = nullptr;
    // Starts true, so a false can only mean that Extra's builder ran while Other was gone.
    bool otherLoadedWhenExtraWasBuilt = true;
    std::vector<int> startFrames;
    std::vector<int> endFrames;
    std::vector<bool> extraLoadedAtEnd;
    std::vector<GameStateEnum> stateAtEnd;
};

TEST_F(Loader, TheFirstLoaderRegistersAndEveryLoaderStartsTheLevel)
{
    EXPECT_EQ(SceneManagerScript::instance.get(), loader);
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::Start);

    // A second loader while the first lives: removed at the end of its first frame, yet the level starts.
    SceneManagerScript::SetState(GameStateEnum::InGame);
    // A Ref turns false once its component is destroyed, which a plain pointer could not show. The
    // state was set to InGame just before, so finding Start again proves that the rejected loader
    // still acted.
    Ref<SceneManagerScript> second = &Make("SecondLoader").AddComponent<SceneManagerScript>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(SceneManagerScript::instance.get(), loader);
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::Start);

    // Once the first is gone with its object, the next one to start takes its place.
    engine::Destroy(&loader->gameObject());
    // From here the fixture's loader pointer dangles and must not be used.
    Frames(1);
    EXPECT_FALSE(SceneManagerScript::instance);
    SceneManagerScript::SetState(GameStateEnum::Result);
    auto& third = Make("ThirdLoader").AddComponent<SceneManagerScript>();
    Frames(1);
    EXPECT_EQ(SceneManagerScript::instance.get(), &third);
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::Start);
}

TEST_F(Loader, WithoutAHudTheEndComesInTheFirstFrameThatFindsTheLoadDone)
{
    for (bool withState : {false, true}) {
        SCOPED_TRACE(withState ? "scene and state" : "scene");
        startFrames.clear();
        endFrames.clear();
        // The first pass leaves Extra loaded, so it is removed before the second pass checks that
        // it appears.
        if (Loaded("Extra"))
            engine.scenes().UnloadScene("Extra");
        SceneManagerScript::SetState(GameStateEnum::Start);
        int called = 0;
        InNextFrame([&] {
            called = engine.frameCount();
            if (withState)
                loader->LoadScene("Extra", GameStateEnum::InGame);
            else
                loader->LoadScene("Extra");
        });
        // The start event comes within the call; the load is built at the end of the next frame.
        ASSERT_EQ(startFrames, std::vector<int>{called});
        EXPECT_TRUE(endFrames.empty());
        // With the call in frame N, the start event falls in N, Extra is built at the end of N +
        // 1, and the end event comes in N + 2.
        Frames(1);
        ASSERT_TRUE(Loaded("Extra"));
        EXPECT_TRUE(endFrames.empty());
        // Read between the load and the end event, to show that the requested state isn't applied
        // as soon as the scene is there.
        const GameStateEnum before = SceneManagerScript::State();
        Frames(1);
        EXPECT_EQ(endFrames, std::vector<int>{called + 2});
        EXPECT_EQ(before, GameStateEnum::Start);
        EXPECT_EQ(SceneManagerScript::State(), withState ? GameStateEnum::InGame : GameStateEnum::Start);
        // Further frames would reveal a routine that raised its end event twice.
        Frames(3);
        EXPECT_EQ(endFrames.size(), 1u);
    }
}

TEST_F(Loader, LoadAndUnloadEndAsSoonAsEitherHasFinished)
{
    for (bool withState : {false, true}) {
        SCOPED_TRACE(withState ? "with state" : "without state");
        endFrames.clear();
        extraLoadedAtEnd.clear();
        stateAtEnd.clear();
        if (Loaded("Extra"))
            engine.scenes().UnloadScene("Extra");
        engine.scenes().LoadScene("Other", engine::LoadSceneMode::Additive);
        SceneManagerScript::SetState(GameStateEnum::Start);
        // Asked inside a frame, the unload is done at that frame's end and the load one frame later.
        InNextFrame([&] {
            if (withState)
                loader->LoadScene("Extra", "Other", GameStateEnum::Result);
            else
                loader->LoadScene("Extra", "Other");
        });
        EXPECT_FALSE(Loaded("Other"));
        EXPECT_FALSE(Loaded("Extra"));
        Frames(1);
        ASSERT_EQ(endFrames.size(), 1u);
        // The finished unload is enough to end the change, so listeners of the end event cannot
        // count on Extra being there. It appears later in the same frame, which is why the check
        // on Extra below succeeds.
        EXPECT_FALSE(extraLoadedAtEnd[0]); // the load was still running
        EXPECT_EQ(SceneManagerScript::State(), withState ? GameStateEnum::Result : GameStateEnum::Start);
        EXPECT_TRUE(Loaded("Extra"));
        Frames(2);
        EXPECT_EQ(endFrames.size(), 1u);
    }
}

TEST_F(Loader, ByBuildIndexTheLoadBeginsOnlyOnceTheUnloadHasFinished)
{
    engine.scenes().LoadScene("Other", engine::LoadSceneMode::Additive);
    otherLoadedWhenExtraWasBuilt = true;
    // The first index is loaded and the second unloaded: Extra in, Other out. The steps run one
    // after the other: unload in frame N, load begun in N + 1, Extra built by the end of N + 2,
    // end event in N + 3.
    InNextFrame([&] { loader->LoadScene(1, 2); });
    EXPECT_FALSE(Loaded("Other"));
    EXPECT_FALSE(Loaded("Extra"));
    Frames(1); // the routine sees the unload done and begins the load
    EXPECT_FALSE(Loaded("Extra"));
    Frames(1);
    EXPECT_TRUE(Loaded("Extra"));
    EXPECT_FALSE(otherLoadedWhenExtraWasBuilt);
    EXPECT_TRUE(endFrames.empty());
    Frames(1);
    EXPECT_EQ(endFrames.size(), 1u);
}

TEST_F(Loader, AScenesTheBuildLacksIsLoggedAndStillEndsTheChange)
{
    struct Case {
        const char* name;
        std::function<void(SceneManagerScript&)> call;
        // One log line is expected for each scene that can't be handled, so a pair gives two. The
        // indices 9 and 7 lie beyond the list's last index, 2.
        int lines;
        GameStateEnum state;
    };
    const std::vector<Case> cases = {
        {"by name", [](SceneManagerScript& l) { l.LoadScene("Nowhere"); }, 1, GameStateEnum::Start},
        {"load and unload by name", [](SceneManagerScript& l) { l.LoadScene("Nowhere", "Gone"); }, 2, GameStateEnum::Start},
        {"by build index", [](SceneManagerScript& l) { l.LoadScene(9, 7); }, 2, GameStateEnum::Start},
        {"by name with a state", [](SceneManagerScript& l) { l.LoadScene("Nowhere", GameStateEnum::InGame); }, 1,
         GameStateEnum::InGame},
        {"both names with a state",
         [](SceneManagerScript& l) { l.LoadScene("Nowhere", "Gone", GameStateEnum::Result); }, 2, GameStateEnum::Result},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        endFrames.clear();
        SceneManagerScript::SetState(GameStateEnum::Start);
        engine::LogCapture log;
        c.call(*loader);
        Frames(2);
        // A failed load must still end the change, or whoever waits for the event would be stuck.
        // The requested state is applied as well, although no scene was opened.
        EXPECT_EQ(endFrames.size(), 1u);
        EXPECT_EQ(log.Count("Scene loader: "), c.lines);
        EXPECT_EQ(SceneManagerScript::State(), c.state);
        EXPECT_EQ(engine.scenes().sceneCount(), 1);
    }
}

TEST_F(Loader, TheCoverFadesHoldTheChangeAndTheNewState)
{
    UIManager& hud = MakeHud(0.25f);
    Frames(1);
    ASSERT_EQ(SceneManagerScript::startSceneChange.Count(), 2); // the fixture's listener and the HUD's
    // No alpha has this value, so if the event never came the later check for 1 would fail.
    float coverAtEnd = -1.0f;
    SceneManagerScript::endSceneChange.AddListener([&] { coverAtEnd = hud.BG->color.a; });
    loader->LoadScene("Extra", GameStateEnum::InGame);
    // No frame has run since the call: the start event is raised within it, and the HUD's listener
    // marks itself busy at once.
    EXPECT_TRUE(UIManager::Busy());
    Frames(3);
    ASSERT_TRUE(Loaded("Extra"));
    EXPECT_TRUE(endFrames.empty()); // the cover is still fading in
    // The change was asked for just before the last three frames, so their time is subtracted to
    // get its start.
    const double changeStarted = engine.clockTime() - 3 * kFrame;
    // The one-second limit turns a cover that never finishes into a failed check instead of an
    // endless loop.
    while (UIManager::busy && engine.clockTime() < changeStarted + 1.0)
        Frames(1);
    Frames(1);
    // The end came once the cover was up; the new state waits for it to fade out again.
    ASSERT_EQ(endFrames.size(), 1u);
    EXPECT_GE(engine.clockTime() - changeStarted, 0.25 - 1e-6);
    EXPECT_FLOAT_EQ(coverAtEnd, 1.0f);
    // Busy again with the cover fully opaque: the end event has begun the fade out. The loader
    // waits for this second fade too before it sets InGame, so the state changes with the screen
    // clear.
    EXPECT_TRUE(UIManager::Busy());
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::Start);
    Seconds(0.3);
    EXPECT_FALSE(UIManager::Busy());
    EXPECT_FLOAT_EQ(hud.BG->color.a, 0.0f);
    EXPECT_EQ(SceneManagerScript::State(), GameStateEnum::InGame);
}

TEST_F(Loader, AHudGoneInTheMiddleOfAFadeDoesNotHoldTheLoaderForEver)
{
    // With a one-second fade, five frames cover less than a tenth of it, so the HUD is sure to be
    // destroyed midway.
    UIManager& hud = MakeHud(1.0f);
    Frames(1);
    loader->LoadScene("Extra");
    Frames(5);
    ASSERT_TRUE(UIManager::Busy());
    engine::Destroy(&hud.gameObject());
    Frames(2);
    // The busy flag is static and outlives the HUD, so it has to be cleared when the HUD goes. The
    // loader waits on it, and left set it would keep the end event from coming.
    EXPECT_FALSE(UIManager::Busy());
    EXPECT_EQ(endFrames.size(), 1u);
}

} // namespace
} // namespace legacytest
