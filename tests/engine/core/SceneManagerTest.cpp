// Scene loading: the build list, single, additive and background loads, unloads, kept objects.
#include "LifecycleProbe.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using coretest::CallLog;
using coretest::Filter;
using coretest::LifecycleProbe;
using coretest::MakeProbe;
using engine::AsyncOperation;
using engine::Engine;
using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using testing::ElementsAre;

// Notes in Awake whether the rest of its scene is already there, and whether the load reads as done.
class SceneProbe : public LifecycleProbe {
public:
    using LifecycleProbe::LifecycleProbe;
    // Static, so a test can set it before the load creates the probes that read it. It stays null
    // in tests that watch no background load, and the fixture's destructor clears it so that no
    // operation carries over into the next test.
    static inline std::shared_ptr<AsyncOperation> watched;
    bool sawLastObjectInAwake = false;
    bool loadDoneInAwake = false;
    void Awake() override
    {
        LifecycleProbe::Awake();
        // Populate creates "last" after this probe is attached, so finding it here shows that
        // Awake was held back until the scene's builder had finished.
        sawLastObjectInAwake = GameObject::Find("last") != nullptr;
        loadDoneInAwake = watched && watched->isDone();
    }
};

// Fixture with a three-entry build list whose builders fill the current scene through Populate.
// The log is declared before the engine and so is destroyed after it, and the scenes reference
// needs the engine to exist first.
class Scenes : public testing::Test {
protected:
    Scenes()
    {
        engine::BuildList list;
        // Positions in this chain are the build indices the tests use: Boot 0, Menu 1, Race 2. The
        // builders capture this fixture, so they can be run only while it lives.
        list.Add("Boot", [](Scene&) {})
            .Add("Menu", [this](Scene&) { Populate("menu"); })
            .Add("Race", [this](Scene&) { Populate("race"); });
        scenes.SetBuildList(std::move(list));
    }
    ~Scenes() override { SceneProbe::watched.reset(); }

    // Two objects per scene, "<prefix>.first" and "last"; first looks for last when it wakes.
    void Populate(const std::string& prefix)
    {
        GameObject& first = GameObject::Create(prefix + ".first");
        first.AddComponent<SceneProbe>(log);
        GameObject& last = GameObject::Create("last");
        // The object is called "last" in both scenes so that SceneProbe can look for one fixed
        // name. The label carries the prefix instead, which tells "menu.last" from "race.last" in
        // the log.
        last.AddComponent<LifecycleProbe>(log).label = prefix + ".last";
    }
    // Gives null when the scene's first object is not there, which the tests use to check that a
    // scene is gone. The pointer is good only while that scene stays loaded, so tests that look
    // again after an unload hold it in a Ref.
    SceneProbe* First(const std::string& prefix)
    {
        GameObject* go = GameObject::Find(prefix + ".first");
        return go ? go->GetComponent<SceneProbe>() : nullptr;
    }

    CallLog log;
    Engine engine;
    engine::SceneManager& scenes = engine.scenes();
};

TEST_F(Scenes, BuildListByIndexAndName)
{
    EXPECT_EQ(scenes.sceneCountInBuildSettings(), 3);
    EXPECT_EQ(scenes.buildList().IndexOf("Race"), 2);
    EXPECT_EQ(scenes.buildList().at(1).name, "Menu");

    // Asked for outside a frame, the load has taken effect when the call returns, so the checks
    // below need no Frame.
    ASSERT_TRUE(scenes.LoadScene("Menu"));
    EXPECT_EQ(scenes.GetActiveScene().name(), "Menu");
    EXPECT_EQ(scenes.GetActiveScene().buildIndex(), 1);
    ASSERT_NE(First("menu"), nullptr);
    // The builders ignore their Scene argument and call GameObject::Create, so this checks that
    // objects made during a load land in the scene being loaded.
    EXPECT_EQ(First("menu")->gameObject().scene(), &scenes.GetActiveScene());

    // With no mode given the load replaces what is there, so Menu can no longer be found by name
    // and the count stays at one.
    ASSERT_TRUE(scenes.LoadScene(2));
    EXPECT_EQ(scenes.GetActiveScene().name(), "Race");
    EXPECT_EQ(scenes.GetActiveScene().buildIndex(), 2);
    EXPECT_EQ(scenes.GetSceneByName("Menu"), nullptr);
    EXPECT_EQ(scenes.GetSceneByBuildIndex(2), &scenes.GetActiveScene());
    EXPECT_EQ(scenes.sceneCount(), 1);
    EXPECT_EQ(scenes.GetActiveScene().GetRootGameObjects().size(), 2u);
}

TEST_F(Scenes, SingleLoadDestroysWhatIsNotKeptAndWakesTheNewSceneBeforeStart)
{
    scenes.LoadScene("Menu");
    auto& service = MakeProbe("service", log);
    engine::DontDestroyOnLoad(service.gameObject());
    // Created under an object that is already kept. The child is never marked itself, and the
    // checks at the end expect it in the persistent scene through its parent.
    MakeProbe("service.child", log, &service.transform());
    // A Ref reads as false once its target is destroyed, so it can be tested after the load, where
    // a plain pointer could not.
    Ref<LifecycleProbe> menuFirst = First("menu");
    // Lets the Menu objects start before the log is cleared, so that the log below holds the calls
    // of the load alone.
    engine.Frame(0.02);

    log.clear();
    ASSERT_TRUE(scenes.LoadScene("Race"));
    EXPECT_FALSE(menuFirst);
    // The old scene goes first; then the whole new scene wakes, and nothing starts yet.
    EXPECT_THAT(log, ElementsAre("menu.first:OnDisable", "menu.first:OnDestroy", "menu.last:OnDisable",
                                 "menu.last:OnDestroy", "race.first:Awake", "race.first:OnEnable", "race.last:Awake",
                                 "race.last:OnEnable"));
    // The flag was set during Awake, when "race.last" had been created but, by the log above, had
    // not yet woken.
    EXPECT_TRUE(First("race")->sawLastObjectInAwake);
    log.clear();
    engine.Frame(0.02);
    // The calls run phase by phase across both objects, not object by object. The filter drops the
    // entries of the kept service and its child, which run in this frame too.
    EXPECT_THAT(Filter(log, "race."), ElementsAre("race.first:Start", "race.last:Start", "race.first:FixedUpdate",
                                                  "race.last:FixedUpdate", "race.first:Update", "race.last:Update",
                                                  "race.first:LateUpdate", "race.last:LateUpdate"));

    // The kept object and its child survive this load and the next.
    scenes.LoadScene("Menu");
    ASSERT_NE(GameObject::Find("service"), nullptr);
    ASSERT_NE(GameObject::Find("service.child"), nullptr);
    EXPECT_EQ(service.destroys, 0);
    EXPECT_EQ(service.gameObject().scene(), &scenes.persistentScene());
    EXPECT_EQ(GameObject::Find("service.child")->scene(), &scenes.persistentScene());
    EXPECT_EQ(First("race"), nullptr);
    // Objects now live in both Menu and the persistent scene, yet the count is one: the persistent
    // scene is not included.
    EXPECT_EQ(scenes.sceneCount(), 1);
}

TEST_F(Scenes, ALoadAskedForDuringAFrameHappensAtItsEnd)
{
    scenes.LoadScene("Menu");
    engine.Frame(0.02);
    SceneProbe* menu = First("menu");
    // The request comes from inside Update, so the scene that asks is still running. It is made
    // once, because this probe is destroyed when the frame ends.
    menu->onUpdate = [this](LifecycleProbe&) { scenes.LoadScene("Race"); };
    log.clear();
    engine.Frame(0.02);
    // LateUpdate still runs after the request, and the teardown follows it within the same Frame
    // call.
    EXPECT_THAT(Filter(log, "menu.first"), ElementsAre("menu.first:FixedUpdate", "menu.first:Update",
                                                       "menu.first:LateUpdate", "menu.first:OnDisable",
                                                       "menu.first:OnDestroy"));
    EXPECT_EQ(scenes.GetActiveScene().name(), "Race");
    ASSERT_NE(First("race"), nullptr);
    // The new scene has woken at the end of the frame, but Start waits for the next one.
    EXPECT_EQ(First("race")->starts, 0);
}

TEST_F(Scenes, AdditiveLoadAndUnloadByNameAndIndex)
{
    scenes.LoadScene("Menu");
    ASSERT_TRUE(scenes.LoadScene("Race", LoadSceneMode::Additive));
    EXPECT_EQ(scenes.sceneCount(), 2);
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(scenes.GetActiveScene().name(), "Menu");
    ASSERT_NE(First("menu"), nullptr);
    ASSERT_NE(First("race"), nullptr);
    Ref<SceneProbe> menu = First("menu");
    Ref<SceneProbe> race = First("race");
    EXPECT_EQ(race->gameObject().scene(), scenes.GetSceneByName("Race"));

    ASSERT_TRUE(scenes.UnloadScene("Race"));
    EXPECT_FALSE(race);
    EXPECT_TRUE(menu);
    EXPECT_EQ(scenes.sceneCount(), 1);
    EXPECT_EQ(scenes.GetSceneByName("Race"), nullptr);
    // Race is in the build list but no longer loaded, so a second unload is refused.
    EXPECT_FALSE(scenes.UnloadScene("Race"));

    scenes.LoadScene(2, LoadSceneMode::Additive);
    race = First("race");
    ASSERT_TRUE(race);
    // Race is made active first so that the unload below removes the active scene. Menu, the one
    // scene left, must then take over.
    ASSERT_TRUE(scenes.SetActiveScene(*scenes.GetSceneByBuildIndex(2)));
    EXPECT_EQ(scenes.GetActiveScene().name(), "Race");
    ASSERT_TRUE(scenes.UnloadScene(2));
    EXPECT_FALSE(race);
    EXPECT_TRUE(menu);
    EXPECT_EQ(scenes.GetActiveScene().name(), "Menu");
    EXPECT_FALSE(scenes.UnloadScene(2));

    // From inside a frame the unload waits for the frame's end.
    scenes.LoadScene("Race", LoadSceneMode::Additive);
    // The Race objects were built anew by this load, so the Ref has to be pointed at the new
    // probe.
    race = First("race");
    menu->onUpdate = [this](LifecycleProbe& self) {
        scenes.UnloadScene("Race");
        self.onUpdate = nullptr;
    };
    bool raceAliveInLateUpdate = false;
    // LateUpdate comes after the Update that asked for the unload, so this samples the Ref between
    // the request and the frame's end.
    menu->onLateUpdate = [&](LifecycleProbe&) { raceAliveInLateUpdate = static_cast<bool>(race); };
    engine.Frame(0.02);
    EXPECT_TRUE(raceAliveInLateUpdate);
    EXPECT_FALSE(race);
    EXPECT_TRUE(menu);
}

TEST_F(Scenes, BackgroundLoadIsDoneOnlyOnceTheSceneIsBuilt)
{
    scenes.LoadScene("Menu");
    engine.Frame(0.02);
    Ref<SceneProbe> menu = First("menu");

    auto op = scenes.LoadSceneAsync("Race");
    ASSERT_NE(op, nullptr);
    // Set before the frame that builds Race, so that race.first can read the operation's state in
    // its Awake.
    SceneProbe::watched = op;
    int completions = 0;
    bool builtWhenCompleted = false;
    // The listener looks at the world from inside the callback: the operation must already read as
    // done, with Race built and active, when completed fires.
    op->completed.AddListener([&](AsyncOperation& done) {
        ++completions;
        builtWhenCompleted = done.isDone() && First("race") != nullptr && scenes.GetActiveScene().name() == "Race";
    });
    EXPECT_FALSE(op->isDone());
    EXPECT_LT(op->progress(), 1.0f);
    EXPECT_TRUE(menu); // nothing happens until a frame has run

    engine.Frame(0.02);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(builtWhenCompleted);
    EXPECT_FALSE(menu);
    ASSERT_NE(First("race"), nullptr);
    // During Awake the operation still read as not done, so done is set only after the new objects
    // have woken.
    EXPECT_FALSE(First("race")->loadDoneInAwake);
    engine.Frame(0.02);
    // A further frame must not fire completed again.
    EXPECT_EQ(completions, 1);

    // Asked for in a frame: that frame goes on undisturbed and the scene arrives at the end of the next.
    Ref<SceneProbe> race = First("race");
    std::shared_ptr<AsyncOperation> second;
    // Index 1 is Menu. Clearing onUpdate afterwards keeps the next frame from asking for a second
    // load.
    race->onUpdate = [&](LifecycleProbe& self) {
        second = scenes.LoadSceneAsync(1, LoadSceneMode::Additive);
        self.onUpdate = nullptr;
    };
    engine.Frame(0.02);
    ASSERT_NE(second, nullptr);
    // The frame that made the request has ended without loading anything. A load asked for between
    // frames, as above, is done after a single Frame.
    EXPECT_FALSE(second->isDone());
    EXPECT_EQ(scenes.GetSceneByName("Menu"), nullptr);
    engine.Frame(0.02);
    EXPECT_TRUE(second->isDone());
    EXPECT_NE(scenes.GetSceneByName("Menu"), nullptr);
    EXPECT_TRUE(race); // additive: the race scene stays
}

TEST_F(Scenes, IndicesAndNamesOutsideTheBuildListAreRefused)
{
    scenes.LoadScene("Menu");
    Ref<SceneProbe> menu = First("menu");
    engine::LogCapture capture;
    // The list holds indices 0 to 2, so 3 is the first one past its end and -1 lies below it.
    EXPECT_FALSE(scenes.LoadScene(3));
    EXPECT_FALSE(scenes.LoadScene(-1));
    EXPECT_FALSE(scenes.LoadScene("Nowhere"));
    // A refused background load gives no operation at all, so callers must check for null before
    // using the result.
    EXPECT_EQ(scenes.LoadSceneAsync(7), nullptr);
    EXPECT_EQ(scenes.LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_FALSE(scenes.UnloadScene(9));
    EXPECT_FALSE(scenes.UnloadScene("Nowhere"));
    engine.Frame(0.02);
    // The three direct and two background loads each log this message once. The two refused
    // unloads do not add to it.
    EXPECT_EQ(capture.Count("not in the build list"), 5);
    EXPECT_TRUE(menu);
    EXPECT_EQ(scenes.GetActiveScene().name(), "Menu");
    EXPECT_EQ(scenes.sceneCount(), 1);
}

} // namespace

// Placed after the unnamed namespace closes, but in the same source file, so the fixture and the
// using declarations above still apply.
TEST_F(Scenes, BackgroundUnloadIsDoneAtTheEndOfTheFrame)
{
    scenes.LoadScene("Menu");
    scenes.LoadScene("Race", LoadSceneMode::Additive);
    Ref<SceneProbe> race = First("race");
    Ref<SceneProbe> menu = First("menu");
    ASSERT_TRUE(race);
    EXPECT_EQ(scenes.UnloadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(scenes.UnloadSceneAsync(9), nullptr);

    std::shared_ptr<AsyncOperation> op;
    int completions = 0;
    bool raceAliveInLateUpdate = false;
    menu->onUpdate = [&](LifecycleProbe& self) {
        op = scenes.UnloadSceneAsync("Race");
        // Adding the listener after the call is early enough, because the unload completes at the
        // end of the frame and not inside UnloadSceneAsync.
        op->completed.AddListener([&](AsyncOperation&) { ++completions; });
        self.onUpdate = nullptr;
    };
    // The operation is assigned in Update, which runs before LateUpdate, so it is set by the time
    // it is read here.
    menu->onLateUpdate = [&](LifecycleProbe&) { raceAliveInLateUpdate = static_cast<bool>(race) && !op->isDone(); };
    engine.Frame(0.02);
    EXPECT_TRUE(raceAliveInLateUpdate);
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(race);
    EXPECT_TRUE(menu);
    EXPECT_EQ(scenes.GetSceneByName("Race"), nullptr);

    // By build index, asked outside a frame: done at the end of the next one.
    scenes.LoadScene(2, LoadSceneMode::Additive);
    // UnloadScene acts at once outside a frame. The background form still waits for a frame to
    // run, so the scene is not reported as unloaded yet.
    auto byIndex = scenes.UnloadSceneAsync(2);
    ASSERT_NE(byIndex, nullptr);
    EXPECT_FALSE(byIndex->isDone());
    engine.Frame(0.02);
    EXPECT_TRUE(byIndex->isDone());
    EXPECT_EQ(scenes.GetSceneByBuildIndex(2), nullptr);
}
