// The order of the engine's calls within a frame and across frames, and what activation and destruction do.
#include "LifecycleProbe.h"

#include "engine/core/Engine.h"
#include "engine/core/Debug.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/timing/Routine.h"
#include "engine/timing/RoutineScheduler.h"
#include "engine/timing/Tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using coretest::CallLog;
using coretest::Filter;
using coretest::LifecycleProbe;
using coretest::MakeProbe;
using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Joins the frame like physics, the camera rig and the renderer do.
class SystemProbe : public engine::EngineSystem {
public:
    // Keeps a reference to the log, so the log must outlive this system. In the initializer the
    // first name is the member and the second the parameter.
    explicit SystemProbe(CallLog& log) : log(log) {}
    void FixedStep(float) override { log.push_back("physics"); }
    void AfterLateUpdate() override { log.push_back("rig"); }
    void Render() override { log.push_back("render"); }

private:
    CallLog& log;
};

// Starts a routine, a repeating delayed call and a tween that each log once a frame.
class FramePhaseProbe : public LifecycleProbe {
public:
    using LifecycleProbe::LifecycleProbe;
    // The base Start goes first so that "Start" is logged ahead of "routine", which StartCoroutine
    // produces before it returns.
    void Start() override
    {
        LifecycleProbe::Start();
        StartCoroutine(EveryFrame());
        // The interval is a twentieth of a 0.02 s frame, yet the expected logs hold one "invoke"
        // per frame: missed repeats are not made up.
        InvokeRepeating("tick", 0.0f, 0.001f, [this] { Write("invoke"); });
        // Lasting 100 s, the tween cannot finish during the test, so its callback fires in every
        // frame the object lives.
        engine::Tween::Value(gameObject(), 0.0f, 1.0f, 100.0f).SetOnUpdate([this](float) { Write("tween"); });
    }
    // Logs before it waits, so its first entry falls inside Start and the later ones in the
    // routine phase. It has no end of its own and stops with its owner.
    engine::Routine EveryFrame()
    {
        for (;;) {
            Write("routine");
            co_await engine::NextFrame();
        }
    }
};

// Each test gets a new engine. The free and static calls, such as GameObject::Create and
// engine::Destroy, reach it without being handed it, so they need this fixture to be alive.
class Lifecycle : public testing::Test {
protected:
    // Runs one frame and returns only the calls made during it.
    CallLog RunFrame(double dt = 0.02)
    {
        // This also drops whatever was logged between frames, so a test that cares about wake
        // calls has to check them before running a frame.
        log.clear();
        engine.Frame(dt);
        return log;
    }

    CallLog log; // outlives the engine, whose shutdown still logs
    // Must stay declared after the log: members are destroyed in reverse order, so the engine goes
    // first and its last calls still have a vector to write to.
    Engine engine;
};

TEST_F(Lifecycle, CallsWithinAFrameComeInTheEngineOrder)
{
    engine.AddSystem<SystemProbe>(log);
    auto& a = engine::GameObject::Create("a").AddComponent<FramePhaseProbe>(log);
    engine::GameObject::Create("b").AddComponent<FramePhaseProbe>(log);
    // Creation wakes and enables a behaviour at once, outside any frame. Start is left to the next
    // frame.
    EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"));

    // One fixed step per frame (0.02 s frames, 0.02 s steps). Start comes before the first fixed step and a
    // routine runs to its first wait inside Start.
    EXPECT_THAT(RunFrame(), ElementsAre("a:Start", "a:routine", "b:Start", "b:routine",           //
                                        "a:FixedUpdate", "b:FixedUpdate", "physics",              //
                                        "a:Update", "b:Update", "a:invoke", "b:invoke",           //
                                        "a:tween", "b:tween", "a:LateUpdate", "b:LateUpdate",     //
                                        "rig", "render"));
    // From the second frame on, the routine resumes after all Updates and before the delayed
    // calls, where the first frame ran it inside Start.
    EXPECT_THAT(RunFrame(), ElementsAre("a:FixedUpdate", "b:FixedUpdate", "physics",              //
                                        "a:Update", "b:Update", "a:routine", "b:routine",         //
                                        "a:invoke", "b:invoke", "a:tween", "b:tween",             //
                                        "a:LateUpdate", "b:LateUpdate", "rig", "render"));

    // Destroyed in its Update: the rest of the frame still runs for it, it goes at the frame's end.
    a.onUpdate = [](LifecycleProbe& self) { engine::Destroy(&self.gameObject()); };
    EXPECT_THAT(RunFrame(), ElementsAre("a:FixedUpdate", "b:FixedUpdate", "physics",              //
                                        "a:Update", "b:Update", "a:routine", "b:routine",         //
                                        "a:invoke", "b:invoke", "a:tween", "b:tween",             //
                                        "a:LateUpdate", "b:LateUpdate", "rig", "render",          //
                                        "a:OnDisable", "a:OnDestroy"));
    // Nothing of a is left, including its routine, its repeating call and its tween.
    EXPECT_THAT(RunFrame(), ElementsAre("b:FixedUpdate", "physics", "b:Update", "b:routine",      //
                                        "b:invoke", "b:tween", "b:LateUpdate", "rig", "render"));
}

// The call from which the new object is made, which decides how much of that same frame it still
// takes part in.
enum class SpawnIn { FixedUpdate, Update, LateUpdate };

// One way of creating an object during a frame, with the complete log expected for that frame and
// for the one after it.
struct SpawnCase {
    const char* name;
    SpawnIn where;
    double frameDt;        // 0.02: one fixed step a frame; 0.04: two
    float nextFrameScale;  // 0: the next frame runs no fixed step
    std::vector<std::string> spawnFrame;
    std::vector<std::string> nextFrame;
};

class CreatedDuringAFrame : public Lifecycle, public testing::WithParamInterface<SpawnCase> {};

// Takes three frames: one to get the spawner's Start out of the way, one in which it creates the
// object "c", and one to see how "c" joins in.
TEST_P(CreatedDuringAFrame, WakesAtOnceAndStartsBeforeItsFirstFrameCall)
{
    const SpawnCase& c = GetParam();
    auto& spawner = MakeProbe("s", log);
    RunFrame(c.frameDt); // the spawner has started
    // The hook runs again in the next frame, and twice in one frame when there are two fixed
    // steps. Without this flag a second "c" would appear in the log.
    bool spawned = false;
    auto spawn = [&](LifecycleProbe&) {
        if (!spawned)
            MakeProbe("c", log);
        spawned = true;
    };
    (c.where == SpawnIn::FixedUpdate ? spawner.onFixedUpdate
     : c.where == SpawnIn::Update    ? spawner.onUpdate
                                     : spawner.onLateUpdate) = spawn;

    EXPECT_THAT(RunFrame(c.frameDt), ElementsAreArray(c.spawnFrame));
    // Set after the spawning frame so that only the next one is affected. At scale 0 no game time
    // passes and no fixed step runs, but Start, Update and LateUpdate still do.
    engine.SetTimeScale(c.nextFrameScale);
    EXPECT_THAT(RunFrame(c.frameDt), ElementsAreArray(c.nextFrame));
}

// Two rules explain the lists. An object that has not started gets no frame calls, so one made in
// Update misses that frame's LateUpdate. Pending Starts run before each fixed step and before the
// Updates, so one made in the first of two fixed steps joins the second.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, CreatedDuringAFrame,
    testing::Values(
        SpawnCase{"InUpdate", SpawnIn::Update, 0.02, 1.0f,
                  {"s:FixedUpdate", "s:Update", "c:Awake", "c:OnEnable", "s:LateUpdate"},
                  {"c:Start", "s:FixedUpdate", "c:FixedUpdate", "s:Update", "c:Update", "s:LateUpdate",
                   "c:LateUpdate"}},
        SpawnCase{"InUpdateThenFrozen", SpawnIn::Update, 0.02, 0.0f,
                  {"s:FixedUpdate", "s:Update", "c:Awake", "c:OnEnable", "s:LateUpdate"},
                  {"c:Start", "s:Update", "c:Update", "s:LateUpdate", "c:LateUpdate"}},
        SpawnCase{"InLateUpdate", SpawnIn::LateUpdate, 0.02, 1.0f,
                  {"s:FixedUpdate", "s:Update", "s:LateUpdate", "c:Awake", "c:OnEnable"},
                  {"c:Start", "s:FixedUpdate", "c:FixedUpdate", "s:Update", "c:Update", "s:LateUpdate",
                   "c:LateUpdate"}},
        // Created in the first of two fixed steps: started before the second, updated in the same frame.
        SpawnCase{"InFirstOfTwoFixedSteps", SpawnIn::FixedUpdate, 0.04, 1.0f,
                  {"s:FixedUpdate", "c:Awake", "c:OnEnable", "c:Start", "s:FixedUpdate", "c:FixedUpdate",
                   "s:Update", "c:Update", "s:LateUpdate", "c:LateUpdate"},
                  {"s:FixedUpdate", "c:FixedUpdate", "s:FixedUpdate", "c:FixedUpdate", "s:Update", "c:Update",
                   "s:LateUpdate", "c:LateUpdate"}}),
    [](const testing::TestParamInfo<SpawnCase>& info) { return std::string(info.param.name); });

// The root of the prefab below: when it wakes, the whole tree must already exist.
class TreeRoot : public LifecycleProbe {
public:
    using LifecycleProbe::LifecycleProbe;
    // The number of probes under the root, itself included, at the moment it wakes. A complete
    // tree gives 4: root, a, b and b2.
    size_t probesSeenInAwake = 0;
    void Awake() override
    {
        LifecycleProbe::Awake();
        probesSeenInAwake = gameObject().GetComponentsInChildren<LifecycleProbe>().size();
    }
};

class PrefabTree : public Lifecycle {
protected:
    // The builder runs on each Instantiate and uses the ordinary creation calls, which would
    // normally wake every component as it is added. Here waking has to wait until the builder
    // returns, or the root would count only itself.
    engine::Prefab tree{"Tree", [this]() -> GameObject& {
                            GameObject& root = GameObject::Create("root");
                            root.AddComponent<TreeRoot>(log);
                            GameObject& a = GameObject::Create("a", &root.transform());
                            a.AddComponent<LifecycleProbe>(log);
                            a.transform().SetLocalPosition({0, 0, 1});
                            GameObject& b = GameObject::Create("b", &a.transform());
                            b.AddComponent<LifecycleProbe>(log);
                            // The second probe on the same object needs its own label to be told
                            // apart. It is set before the tree wakes, so even its Awake is logged
                            // as "b2".
                            b.AddComponent<LifecycleProbe>(log).label = "b2";
                            return root;
                        }};
};

// Covers both places a prefab can be made, between frames and inside a running Update. Each probe
// gets Awake and OnEnable together before the next one wakes.
TEST_F(PrefabTree, WholeTreeWakesInCreationOrderBeforeAnyStart)
{
    const CallLog wake = {"root:Awake", "root:OnEnable", "a:Awake", "a:OnEnable",
                          "b:Awake",    "b:OnEnable",    "b2:Awake", "b2:OnEnable"};
    const CallLog nextFrame = {"root:Start",       "a:Start",      "b:Start",      "b2:Start",
                               "root:FixedUpdate", "a:FixedUpdate", "b:FixedUpdate", "b2:FixedUpdate",
                               "root:Update",      "a:Update",      "b:Update",      "b2:Update",
                               "root:LateUpdate",  "a:LateUpdate",  "b:LateUpdate",  "b2:LateUpdate"};

    // Between frames.
    GameObject& first = engine::Instantiate(tree);
    EXPECT_THAT(log, ElementsAreArray(wake));
    EXPECT_EQ(first.GetComponent<TreeRoot>()->probesSeenInAwake, 4u);
    EXPECT_THAT(RunFrame(), ElementsAreArray(nextFrame));
    // Clears the first tree away so that its calls do not mix with those of the second. The
    // destruction takes effect at the end of the frame that follows.
    engine::Destroy(&first);
    RunFrame();

    // From a behaviour's Update.
    auto& spawner = MakeProbe("s", log);
    RunFrame();
    // Also serves as the guard in the hook: once it is set, later Updates create nothing.
    GameObject* second = nullptr;
    spawner.onUpdate = [&](LifecycleProbe&) {
        if (!second)
            second = &engine::Instantiate(tree);
    };
    // The tree wakes inside Instantiate, so its entries fall between the spawner's Update and
    // LateUpdate. It has no frame calls yet, as it starts in the next frame.
    CallLog spawnFrame = {"s:FixedUpdate", "s:Update"};
    spawnFrame.insert(spawnFrame.end(), wake.begin(), wake.end());
    spawnFrame.push_back("s:LateUpdate");
    EXPECT_THAT(RunFrame(), ElementsAreArray(spawnFrame));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponent<TreeRoot>()->probesSeenInAwake, 4u);
    CallLog next = RunFrame();
    EXPECT_THAT(Filter(next, "root:"), ElementsAre("root:Start", "root:FixedUpdate", "root:Update", "root:LateUpdate"));
    EXPECT_EQ(next.front(), "root:Start");
    // The spawner started long ago, so the frame opens with the tree's four Starts and b2 is the
    // last of them, at index 3.
    EXPECT_EQ(next.at(3), "b2:Start");
}

// The pose passed to Instantiate is in world space even with a parent. The holder is moved, turned
// and scaled so that a pose taken as local would show: the root would land near z = 100 instead of
// 3.
TEST_F(PrefabTree, InstantiateUnderAParentPlacesTheRootAtTheWorldPose)
{
    GameObject& holder = GameObject::Create("holder");
    holder.transform().SetPosition({0, 0, 100});
    holder.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    holder.transform().SetLocalScale({2, 2, 2});

    GameObject& root = engine::Instantiate(tree, {1, 2, 3}, Quaternion::Euler(0, 45, 0), &holder.transform());
    EXPECT_EQ(root.transform().parent(), &holder.transform());
    Vector3 p = root.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(Quaternion::Angle(root.transform().rotation(), Quaternion::Euler(0, 45, 0)), 0, 0.05);
    // The child keeps its local offset: one unit ahead of the root, scaled by the holder.
    Vector3 child = root.transform().GetChild(0)->position();
    // The root has scale 1 under a holder of scale 2, so the child's local offset of 1 becomes 2
    // in the world, along the root's own forward direction.
    Vector3 expected = p + Quaternion::Euler(0, 45, 0) * Vector3(0, 0, 2);
    EXPECT_NEAR((child - expected).magnitude(), 0, 1e-3);
}

// Behaviours with only some of the frame's calls: each still gets its own every frame, while the
// engine stops calling the ones a class leaves empty.
TEST_F(Lifecycle, EachBehaviourGetsTheCallsItHasEveryFrame)
{
    // Each behaviour counts into its own instance, so a call that reaches the wrong class shows up
    // as a nonzero field.
    struct Counts {
        int fixed = 0, update = 0, late = 0;
    };
    struct OnlyLate : engine::Behaviour {
        Counts* c = nullptr;
        void LateUpdate() override { ++c->late; }
    };
    struct OnlyFixed : engine::Behaviour {
        Counts* c = nullptr;
        void FixedUpdate() override { ++c->fixed; }
    };
    // An inherited override must count as present: looking only at what this class itself declares
    // would miss LateUpdate.
    struct LateAndMore : OnlyLate { // inherits LateUpdate, adds Update
        void Update() override { ++c->update; }
    };
    Counts late, fixed, more;
    GameObject& go = engine.CreateGameObject("Mixed");
    // The pointer is set after the component has woken. That is early enough, because it is first
    // read in a frame call.
    go.AddComponent<OnlyLate>().c = &late;
    go.AddComponent<OnlyFixed>().c = &fixed;
    go.AddComponent<LateAndMore>().c = &more;
    // Each 0.02 s frame holds one fixed step, so all three kinds of call are expected five times.
    // Several frames are needed to notice a call that is dropped after the first.
    engine.RunFrames(5, 0.02);
    EXPECT_EQ(late.late, 5);
    EXPECT_EQ(late.update + late.fixed, 0);
    EXPECT_EQ(fixed.fixed, 5);
    EXPECT_EQ(fixed.update + fixed.late, 0);
    EXPECT_EQ(more.update, 5);
    EXPECT_EQ(more.late, 5);
    EXPECT_EQ(more.fixed, 0);
}

TEST_F(Lifecycle, StartRunsOnceAcrossDisableAndReactivation)
{
    auto& p = MakeProbe("p", log);
    RunFrame();
    p.enabled = false;
    RunFrame();
    p.enabled = true;
    // The object goes inactive before another frame runs, so the OnEnable from the assignment
    // above is counted only because it happens at once.
    p.gameObject().SetActive(false);
    RunFrame();
    p.gameObject().SetActive(true);
    RunFrame();
    EXPECT_EQ(p.starts, 1);
    // Enabled on waking, on setting the flag again and on reactivation, which makes 3. The two
    // disables come from clearing the flag and from deactivating the object.
    EXPECT_EQ(p.enables, 3);
    EXPECT_EQ(p.disables, 2);
    EXPECT_EQ(p.updates, 2); // frames 1 and 4
    EXPECT_EQ(p.awakes, 1);
}

TEST_F(Lifecycle, DisabledBeforeItsFirstFrameStartsOnlyOnceEnabled)
{
    auto& p = MakeProbe("p", log);
    p.enabled = false;
    RunFrame();
    RunFrame();
    EXPECT_EQ(p.starts, 0);
    EXPECT_EQ(p.updates, 0);
    p.enabled = true;
    // Start is held back until the first frame in which the probe is enabled, and the other calls
    // follow in that same frame.
    EXPECT_THAT(RunFrame(), ElementsAre("p:Start", "p:FixedUpdate", "p:Update", "p:LateUpdate"));
    // Once Start has run, switching the flag off and on does not bring it back.
    p.enabled = false;
    p.enabled = true;
    RunFrame();
    EXPECT_EQ(p.starts, 1);
}

TEST_F(Lifecycle, HandlesToDestroyedObjectsReadEmptyOnceTheFrameEnds)
{
    auto& parent = MakeProbe("parent", log);
    auto& child = MakeProbe("child", log, &parent.transform());
    Ref<GameObject> parentObject = parent.gameObject();
    Ref<LifecycleProbe> parentProbe = parent;
    Ref<engine::Transform> childTransform = child.transform();
    // A handle to a base type made from a handle to the derived type has to go empty along with
    // it.
    Ref<engine::Behaviour> childBehaviour = Ref<LifecycleProbe>(child);
    Ref<GameObject> bystander = GameObject::Create("bystander");
    RunFrame();

    bool aliveInLateUpdate = false;
    parent.onUpdate = [](LifecycleProbe& self) { engine::Destroy(&self.gameObject()); };
    // Runs after Destroy was called in the same frame, when all the handles must still read as
    // alive.
    parent.onLateUpdate = [&](LifecycleProbe&) {
        aliveInLateUpdate = parentObject && parentProbe && childTransform && childBehaviour;
    };
    // After this frame the plain references parent and child point at destroyed objects, so the
    // checks below go through the handles and the log only.
    RunFrame();
    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_FALSE(parentObject);
    EXPECT_FALSE(parentProbe);
    EXPECT_TRUE(parentProbe == nullptr);
    EXPECT_EQ(parentProbe.get(), nullptr);
    EXPECT_FALSE(childTransform); // children go with their parent
    EXPECT_FALSE(childBehaviour);
    EXPECT_TRUE(bystander);
    // Passing true includes inactive objects, so a probe that was merely switched off would still
    // be counted.
    EXPECT_EQ(engine.FindObjectsOfType<LifecycleProbe>(true).size(), 0u);
    EXPECT_THAT(Filter(log, "child:"), ElementsAre("child:FixedUpdate", "child:Update", "child:LateUpdate",
                                                  "child:OnDisable", "child:OnDestroy"));
}

TEST_F(Lifecycle, DestroyWithADelayWaitsForThatMuchScaledTime)
{
    struct Case {
        float scale;
        int framesAlive; // 0.125 s frames, destroyed 0.5 s of game time later
    };
    // At scale 1 each frame adds 0.125 s, so 0.5 s is reached in the fourth frame and the object
    // is alive after three. At scale 0.5 a frame adds 0.0625 s and it takes eight. These values
    // are exact in binary, so rounding cannot shift the frame.
    for (Case c : {Case{1.0f, 3}, Case{0.5f, 7}}) {
        SCOPED_TRACE(c.scale);
        engine.SetTimeScale(c.scale);
        auto& p = MakeProbe("p", log);
        Ref<GameObject> go = p.gameObject();
        engine::Destroy(&p.gameObject(), 0.5f);
        for (int i = 0; i < c.framesAlive; ++i)
            engine.Frame(0.125);
        ASSERT_TRUE(go);
        // Reading p relies on the assertion above: while the handle is set, the probe still
        // exists.
        EXPECT_EQ(p.destroys, 0);
        log.clear();
        engine.Frame(0.125);
        EXPECT_FALSE(go);
        EXPECT_EQ(log.back(), "p:OnDestroy");
    }
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject)
{
    auto& p = MakeProbe("p", log);
    auto& other = p.gameObject().AddComponent<LifecycleProbe>(log);
    // Set after the probe woke, so its wake entries carry the object's name. RunFrame clears those
    // before the comparison.
    other.label = "other";
    RunFrame();
    Ref<GameObject> go = p.gameObject();
    Ref<LifecycleProbe> gone = p;
    engine::Destroy(&p);
    EXPECT_THAT(RunFrame(), ElementsAre("p:FixedUpdate", "other:FixedUpdate", "p:Update", "other:Update",
                                        "p:LateUpdate", "other:LateUpdate", "p:OnDisable", "p:OnDestroy"));
    ASSERT_TRUE(go);
    EXPECT_FALSE(gone);
    // With the first probe gone, the lookup moves on to the next one on the object.
    EXPECT_EQ(go->GetComponent<LifecycleProbe>(), &other);
    EXPECT_EQ(go->GetComponents<LifecycleProbe>().size(), 1u);
    EXPECT_THAT(RunFrame(), ElementsAre("other:FixedUpdate", "other:Update", "other:LateUpdate"));
}

// Counts the frames its routine has seen.
class Counter : public LifecycleProbe {
public:
    using LifecycleProbe::LifecycleProbe;
    int ticks = 0;
    engine::RoutineHandle routine;
    void Start() override
    {
        LifecycleProbe::Start();
        routine = StartCoroutine(Tick());
    }
    engine::Routine Tick()
    {
        // Waits before it counts, so the frame in which Start runs is not counted.
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    }
};

TEST_F(Lifecycle, DeactivationStopsRoutinesAndReactivationEnablesAgain)
{
    auto& parent = GameObject::Create("parent").AddComponent<Counter>(log);
    auto& child = GameObject::Create("child", &parent.transform()).AddComponent<Counter>(log);
    for (int i = 0; i < 3; ++i)
        RunFrame();
    // The first frame runs Start up to the first wait. Frames two and three resume the routine,
    // which makes 2 ticks.
    EXPECT_EQ(parent.ticks, 2);
    EXPECT_EQ(child.ticks, 2);
    EXPECT_TRUE(engine.routines().IsRunning(child.routine));

    log.clear();
    parent.gameObject().SetActive(false);
    // Switching off the parent disables the child as well, parent first and at once.
    EXPECT_THAT(log, ElementsAre("parent:OnDisable", "child:OnDisable"));
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    // The child's own flag stays set. That is how it comes back when only the parent is activated
    // again.
    EXPECT_TRUE(child.gameObject().activeSelf());
    EXPECT_FALSE(engine.routines().IsRunning(parent.routine));
    EXPECT_FALSE(engine.routines().IsRunning(child.routine));
    EXPECT_THAT(RunFrame(), ElementsAre());

    parent.gameObject().SetActive(true);
    EXPECT_THAT(log, ElementsAre("parent:OnEnable", "child:OnEnable"));
    RunFrame();
    RunFrame();
    // The routines stay stopped; the frame calls come back; Start does not run again.
    EXPECT_EQ(parent.ticks, 2);
    EXPECT_EQ(child.ticks, 2);
    EXPECT_EQ(parent.starts, 1);
    // Three frames before the deactivation, none while inactive and two after it.
    EXPECT_EQ(child.updates, 5);
}

TEST_F(Lifecycle, ChildrenLeavingOutOfOrderKeepTheirSiblingsInOrderAndATreeGoesChildByChild)
{
    auto& parent = MakeProbe("parent", log);
    std::vector<GameObject*> kids;
    for (int i = 0; i < 5; ++i)
        kids.push_back(&MakeProbe("k" + std::to_string(i), log, &parent.transform()).gameObject());
    // Carries a running routine so that the end of the test can check that destroying an ancestor
    // stops it.
    auto& counter = GameObject::Create("k5", &parent.transform()).AddComponent<Counter>(log);
    RunFrame();
    RunFrame();
    ASSERT_TRUE(engine.routines().IsRunning(counter.routine));

    // Taken from the middle and out of order on purpose. Removal by swapping in the last child
    // would leave k0, k5, k3 instead of k0, k3, k5.
    for (int i : {1, 4, 2})
        engine::Destroy(kids[static_cast<size_t>(i)]);
    RunFrame();
    std::vector<std::string> left;
    for (int i = 0; i < parent.transform().childCount(); ++i)
        left.push_back(parent.transform().GetChild(i)->gameObject().name);
    EXPECT_THAT(left, ElementsAre("k0", "k3", "k5"));

    log.clear();
    // Copied out first, because the counter is destroyed with its parent and cannot be asked
    // afterwards.
    const engine::RoutineHandle routine = counter.routine;
    engine::Destroy(&parent.gameObject());
    RunFrame();
    CallLog ends;
    for (const std::string& entry : log)
        if (entry.ends_with(":OnDestroy"))
            ends.push_back(entry);
    // Destruction goes children first and the parent last, the opposite of the order in which
    // deactivation calls OnDisable.
    EXPECT_THAT(ends, ElementsAre("k0:OnDestroy", "k3:OnDestroy", "k5:OnDestroy", "parent:OnDestroy"));
    EXPECT_FALSE(engine.routines().IsRunning(routine));
    EXPECT_TRUE(engine.allObjects().empty());
}

// Never finishes and logs nothing. It only gives StartCoroutine something to refuse.
engine::Routine Forever()
{
    for (;;)
        co_await engine::NextFrame();
}

TEST_F(Lifecycle, InactiveAtCreationWakesOnFirstActivation)
{
    GameObject& go = GameObject::Create("p");
    // Deactivated before any component is added, so neither probe wakes: p sits on an inactive
    // object, and c is active itself but lies under one.
    go.SetActive(false);
    auto& p = go.AddComponent<LifecycleProbe>(log);
    auto& child = MakeProbe("c", log, &go.transform());
    RunFrame();
    EXPECT_THAT(log, ElementsAre());
    EXPECT_FALSE(p.awoken());
    EXPECT_FALSE(child.awoken());
    // Routines cannot start on an inactive object.
    {
        // Collects log output for this scope, so the test can check that the refusal is reported
        // as well as returned as an empty handle.
        engine::LogCapture capture;
        EXPECT_FALSE(p.StartCoroutine(Forever()));
        EXPECT_TRUE(capture.Contains("inactive"));
    }

    // Waking happens inside this call, parent before child, just as it would have at creation. The
    // Starts still wait for the next frame.
    go.SetActive(true);
    EXPECT_THAT(log, ElementsAre("p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"));
    EXPECT_THAT(RunFrame(), ElementsAre("p:Start", "c:Start", "p:FixedUpdate", "c:FixedUpdate", "p:Update",
                                        "c:Update", "p:LateUpdate", "c:LateUpdate"));
    // A second activation enables the probe again but does not wake it again.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(p.awakes, 1);
}

// Empty types, since only the type matters to the lookups.
struct Alpha : engine::Behaviour {};
struct Beta : engine::Behaviour {};
struct Gamma final : Alpha {}; // final classes are matched by exact type

TEST_F(Lifecycle, ComponentLookups)
{
    // root(Alpha) -> c1(Beta) -> c1a(Alpha, inactive)
    //             -> c2(Beta, Alpha)
    GameObject& root = GameObject::Create("root");
    auto& rootAlpha = root.AddComponent<Alpha>();
    GameObject& c1 = GameObject::Create("c1", &root.transform());
    auto& c1Beta = c1.AddComponent<Beta>();
    GameObject& c1a = GameObject::Create("c1a", &c1.transform());
    auto& c1aAlpha = c1a.AddComponent<Alpha>();
    // Deactivated after its component was added, so the component has woken but is hidden from
    // searches that skip inactive objects.
    c1a.SetActive(false);
    GameObject& c2 = GameObject::Create("c2", &root.transform());
    auto& c2Beta = c2.AddComponent<Beta>();
    auto& c2Alpha = c2.AddComponent<Alpha>();

    EXPECT_EQ(root.GetComponent<Alpha>(), &rootAlpha);
    EXPECT_EQ(root.GetComponent<Beta>(), nullptr);
    // Asked for a common base, the lookup returns the first component in the order added, which on
    // c2 is the Beta.
    EXPECT_EQ(c2.GetComponent<engine::Behaviour>(), &c2Beta);
    EXPECT_EQ(root.GetComponentInChildren<Beta>(), &c1Beta);
    EXPECT_THAT(root.GetComponentsInChildren<Alpha>(), ElementsAre(&rootAlpha, &c2Alpha));
    // The search starts at the object itself and goes depth first: c1a, a grandchild, comes before
    // c2. Without the flag, inactive objects are left out.
    EXPECT_THAT(root.GetComponentsInChildren<Alpha>(true), ElementsAre(&rootAlpha, &c1aAlpha, &c2Alpha));
    EXPECT_EQ(c1.GetComponentInChildren<Alpha>(), nullptr);
    EXPECT_EQ(c1.GetComponentInChildren<Alpha>(true), &c1aAlpha);
    EXPECT_EQ(c1a.GetComponentInParent<Beta>(), &c1Beta);
    // The upward search also begins at the object itself, and here it finds a component on an
    // inactive object without being asked to include those.
    EXPECT_EQ(c1a.GetComponentInParent<Alpha>(), &c1aAlpha);
    EXPECT_EQ(c2.GetComponentInParent<Alpha>(), &c2Alpha);
    // c1 has no Alpha of its own, so the search climbs to the root. The inactive one below it is
    // not considered.
    EXPECT_EQ(c1.GetComponentInParent<Alpha>(), &rootAlpha);
    EXPECT_THAT(engine::FindObjectsOfType<Alpha>(), ElementsAre(&rootAlpha, &c2Alpha));
    EXPECT_THAT(engine::FindObjectsOfType<Alpha>(true), ElementsAre(&rootAlpha, &c1aAlpha, &c2Alpha));
    EXPECT_EQ(engine::FindObjectOfType<Beta>(), &c1Beta);
    // A slash steps down one level per name, and unlike the global search by name this finds an
    // inactive object.
    EXPECT_EQ(root.transform().Find("c1/c1a"), &c1a.transform());

    GameObject& c3 = GameObject::Create("c3", &root.transform());
    auto& c3Gamma = c3.AddComponent<Gamma>();
    EXPECT_EQ(c3.GetComponent<Gamma>(), &c3Gamma);
    EXPECT_EQ(c3.GetComponent<Alpha>(), &c3Gamma) << "a final class still counts as its bases";
    EXPECT_EQ(root.GetComponent<Gamma>(), nullptr) << "and its base never counts as it";
    EXPECT_THAT(root.GetComponentsInChildren<Gamma>(), ElementsAre(&c3Gamma));
    EXPECT_EQ(GameObject::Find("c1a"), nullptr); // inactive objects are not found by name
    EXPECT_EQ(GameObject::Find("c2"), &c2);

    // Removes only the component, at the end of the next frame. c1 stays in the tree, so the
    // search passes through it and reaches the Beta on c2.
    engine::Destroy(&c1Beta);
    engine.Frame(0.02);
    EXPECT_EQ(root.GetComponentInChildren<Beta>(), &c2Beta);
    EXPECT_THAT(engine::FindObjectsOfType<Beta>(), ElementsAre(&c2Beta));
}

} // namespace
