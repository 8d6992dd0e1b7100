/*
 * Checks the race camera's manager on a small scene of its own: which view is live, slowed time,
 * the change of field of view, the wind's volume and the listener setting. Build wires the scene,
 * and a first frame must run before a test reads what the manager set at its start. From there the
 * tests either call the manager directly or move the rider, which the main camera follows through
 * the live view. Time passes in fixed frames of a sixtieth of a second, so waits are exact in real
 * time even when game time is slowed or stopped.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraRig.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/VirtualCamera.h"
#include "engine/timing/Tween.h"
#include "game/race/CameraManager.h"
#include "game/race/TimeManager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60.0;

// The race camera on its own: ground under it, the main camera with its brain and listener, the four
// views on the rig with the time control, the vignette volume and the two sound sources.
class RaceCamera : public testing::Test {
protected:
    RaceCamera()
    {
        store = engine::PrefsStore::OpenInMemory();
        engine.SetPrefs(store.get());
        engine.GetOrAddSystem<engine::PhysicsWorld>();
        engine::Debug::SetConsoleEnabled(false);
    }
    // The console switch is static and would otherwise stay off for the tests that run after this
    // one.
    ~RaceCamera() override { engine::Debug::SetConsoleEnabled(true); }

    CameraManager& Build(bool withPostProcess = true, float cameraHeight = 50.0f)
    {
        // Components are added first and wired afterwards, so the scene is put together as one
        // batch that ends when every field the manager uses is set.
        engine.BeginBatch();
        GameObject& ground = engine.CreateGameObject("Ground");
        ground.layer = engine::Layer::Ground;
        auto& box = ground.AddComponent<engine::BoxCollider>();
        box.size = {4000, 10, 4000};
        // Centred 5 down with a height of 10, the box has its top at y = 0, so the camera's y is
        // also its height above ground. It reaches 2000 each way from the origin.
        box.center = {0, -5, 0};

        // The brain puts the main camera 5 above the rider (the views' default offset): a rider that high
        // up is in flight.
        target = &engine.CreateGameObject("Rider");
        target->transform().SetPosition({0, cameraHeight - 5.0f, 0});
        body = &engine.CreateGameObject("Hips");
        body->transform().SetPosition({40, 2, 60});

        GameObject& main = engine.CreateGameObject("Main Camera");
        main.tag = "MainCamera";
        main.transform().SetPosition({0, cameraHeight, -10});
        main.AddComponent<engine::Camera>();
        main.AddComponent<engine::CameraBrain>();
        listener = &main.AddComponent<engine::AudioListener>();

        GameObject& rig = engine.CreateGameObject("RaceCamera");
        rig.AddComponent<TimeManager>();
        manager = &rig.AddComponent<CameraManager>();
        auto view = [&](const char* name, int priority) {
            auto& v = engine.CreateGameObject(name, &rig.transform()).AddComponent<engine::VirtualCamera>();
            v.priority = priority;
            v.follow = &target->transform();
            v.lookAt = &target->transform();
            v.fieldOfView = 60.0f;
            return &v;
        };
        // 12 marks a raised view and 10 a resting one, so the follow view is live before any call
        // is made.
        manager->mainFollowCam = view("Follow", 12);
        manager->deathCam = view("Death", 10);
        manager->yardStickCam = view("YardStick", 10);
        manager->standByCam = view("StandBy", 10);
        manager->runFov = 60.0f;
        manager->flyFov = 80.0f;
        manager->fovChangeSpeed = 0.5f;
        if (withPostProcess) {
            volume = &rig.AddComponent<engine::PostProcessVolume>();
            // Starts inactive, so a vignette seen later was turned on by the manager.
            volume->profile->AddVignette().active = false;
            manager->postProcess = volume;
        }
        manager->audioListener = listener;
        manager->ambientMusic = &rig.AddComponent<engine::AudioSource>();
        manager->windMusic = &rig.AddComponent<engine::AudioSource>();
        // Both sources start disabled so that the sound test can tell the manager enabled them.
        manager->ambientMusic->enabled = false;
        manager->windMusic->enabled = false;
        manager->windMusic->volume = 0.05f;
        manager->groundLayer = engine::LayerMask::Of(engine::Layer::Ground);
        engine.EndBatch();
        return *manager;
    }

    void Frames(int n) { engine.RunFrames(n, kFrame); }
    // The half rounds to the nearest frame; plain truncation could lose one when the division
    // comes out just under a whole number.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    std::array<int, 4> Priorities() const
    {
        return {manager->mainFollowCam->priority, manager->deathCam->priority, manager->yardStickCam->priority,
                manager->standByCam->priority};
    }
    engine::VirtualCamera* Live() const { return engine::CameraRig::Get().HighestPriority(); }
    // Only for scenes built with post-processing: after Build(false) volume is null.
    bool VignetteOn() const { return volume->profile->TryGetVignette()->active; }
    float Fov() const { return manager->mainFollowCam->fieldOfView; }

    // Declared before the engine, which holds only a raw pointer to it. Members are destroyed in
    // reverse order, so the store is still there while the engine goes.
    std::unique_ptr<engine::PrefsStore> store;
    engine::Engine engine;
    CameraManager* manager = nullptr;
    engine::PostProcessVolume* volume = nullptr;
    engine::AudioListener* listener = nullptr;
    GameObject* target = nullptr;
    GameObject* body = nullptr;
};

TEST_F(RaceCamera, EachViewCallSetsThePrioritiesTheVignetteAndTheLiveView)
{
    Build();
    Frames(1);
    EXPECT_EQ(Live(), manager->mainFollowCam.get()) << "the follow view is live at the start";

    struct Step {
        const char* call;
        std::array<int, 4> priorities; // follow, death, yard stick, stand-by
        bool vignette;
        const char* live;
    };
    // The rows form one sequence and each starts from the state the last one left, so they cannot
    // be reordered freely. Only the follow call lowers stand-by from 12 back to 10, which is why
    // the third row differs from the second in its last number.
    const std::vector<Step> steps = {
        {"StandBy", {10, 10, 10, 12}, false, "StandBy"},
        // Stand-by keeps its 12; the view raised last wins the tie.
        {"Death", {10, 12, 10, 12}, true, "Death"},
        {"Follow", {12, 10, 10, 10}, false, "Follow"},
        {"Death", {10, 12, 10, 10}, true, "Death"},
        {"StandBy", {10, 10, 10, 12}, false, "StandBy"},
        // The yard stick leaves stand-by and the vignette as they are.
        {"YardStick", {10, 10, 12, 12}, false, "YardStick"},
        {"Death", {10, 12, 10, 12}, true, "Death"},
        {"YardStick", {10, 10, 12, 12}, true, "YardStick"},
        {"Follow", {12, 10, 10, 10}, false, "Follow"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.call);
        const std::string call = s.call;
        if (call == "StandBy")
            manager->EnableStandByCam();
        else if (call == "Death")
            manager->EnableDeathCam(body->transform());
        else if (call == "YardStick")
            manager->EnableYardStickCam(body->transform());
        else
            manager->EnableFollowCam();
        EXPECT_EQ(Priorities(), s.priorities);
        EXPECT_EQ(VignetteOn(), s.vignette);
        // The brain and rig get a frame to act on the new priorities before the live view is read.
        Frames(1);
        ASSERT_NE(Live(), nullptr);
        EXPECT_EQ(Live()->gameObject().name, s.live);
    }
    // The ragdoll views watch the body they were given.
    EXPECT_EQ(manager->deathCam->follow.get(), &body->transform());
    EXPECT_EQ(manager->deathCam->lookAt.get(), &body->transform());
    EXPECT_EQ(manager->yardStickCam->follow.get(), &body->transform());
    EXPECT_EQ(manager->yardStickCam->lookAt.get(), &body->transform());
}

TEST_F(RaceCamera, TheDeathViewSlowsTimeForTwoRealSecondsAndWorksWithoutAVignette)
{
    Build(false);
    Frames(1);
    // With no volume to take it from, the vignette stays null, and the death view must still
    // change priorities and time.
    EXPECT_EQ(manager->vignette, nullptr);
    manager->EnableDeathCam(body->transform());
    EXPECT_EQ(Priorities(), (std::array<int, 4>{10, 12, 10, 10}));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.05f);
    // The physics step shrinks with the time scale, 0.02 * 0.05 = 0.001, so there are as many
    // steps in a real second as before.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.001f);
    // The slowdown has to be timed in real seconds: at a scale of 0.05, these 1.9 s are only 0.095
    // s of game time. The second wait ends at 2.1 s, just past the two.
    Seconds(1.9);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.05f);
    Seconds(0.2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(RaceCamera, AFieldOfViewChangeCancelsTheOneUnderWayAndStartsWhereItStood)
{
    Build();
    Frames(1);
    manager->EnableFlyCam();
    // The id is kept because the next change replaces it in the manager, and the test must still
    // ask about the old one.
    const int flying = manager->fovChangeTween;
    EXPECT_TRUE(engine::Tween::IsTweening(flying));
    Seconds(0.25);
    const float reached = Fov();
    // Halfway through the half second, the value has to be under way between 60 and 80; the wide
    // bounds leave the shape of the curve open.
    EXPECT_GT(reached, 62.0f);
    EXPECT_LT(reached, 79.0f);

    manager->EnableRunCam();
    EXPECT_FALSE(engine::Tween::IsTweening(flying)) << "the change to the flying view is cancelled";
    EXPECT_NE(manager->fovChangeTween, flying);
    Frames(1);
    EXPECT_LE(Fov(), reached) << "the run change starts from the field of view reached, not from 80";
    EXPECT_GT(Fov(), 60.0f);
    float previous = Fov();
    // 40 frames are about 0.67 s, longer than the 0.5 s change. A rise in any frame would mean
    // that the cancelled change was still writing.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        EXPECT_LE(Fov(), previous);
        previous = Fov();
    }
    EXPECT_FLOAT_EQ(Fov(), 60.0f);
    EXPECT_FALSE(engine::Tween::IsTweening(manager->fovChangeTween));

    // A change counts game time: frozen, it stands still.
    manager->EnableFlyCam();
    engine::Time::SetTimeScale(0.0f);
    // Twice the length of the change in real time, so one that counted real seconds would be
    // finished by now.
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Fov(), 60.0f);
    engine::Time::SetTimeScale(1.0f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Fov(), 80.0f);
}

TEST(WindTarget, RisesFromAFloorAtThirtyUnitsToACeilingAtFourHundred)
{
    // Between the floor and the ceiling the volume is linear. At 215, (215 - 30) / 370 = 0.5,
    // giving 0.05 + 0.5 * 0.25 = 0.175; at 122.5 the share is 0.25, giving 0.1125. Outside the
    // range it stays at 0.05 or 0.3.
    const std::vector<std::pair<float, float>> cases = {
        {0.0f, 0.05f}, {30.0f, 0.05f}, {215.0f, 0.175f}, {400.0f, 0.3f}, {1000.0f, 0.3f}, {122.5f, 0.1125f},
    };
    for (const auto& [height, target] : cases)
        EXPECT_NEAR(CameraManager::WindTarget(height), target, 1e-6f) << height;
}

struct WindCase {
    float cameraHeight;
    float target;
};

class RaceCameraWind : public RaceCamera, public testing::WithParamInterface<WindCase> {};

TEST_P(RaceCameraWind, TheWindFollowsTheCamerasHeightStepByStep)
{
    const WindCase& c = GetParam();
    Build(true, c.cameraHeight);
    Frames(1);
    EXPECT_NEAR(manager->distance, c.cameraHeight, 1e-3f);
    // One step closes a tenth of the gap at 0.02 s a step.
    const float before = manager->windMusic->volume;
    manager->ControlWindNoise();
    EXPECT_NEAR(manager->windMusic->volume, before + (c.target - before) * 0.1f, 1e-6f);
    // The gap shrinks by a tenth each step and never quite closes, hence the looser tolerance:
    // after 60 steps about 0.0018 of it is left, under 0.0005 of a 0.25 gap.
    Seconds(3.0);
    EXPECT_NEAR(manager->windMusic->volume, c.target, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Heights, RaceCameraWind,
                         testing::Values(WindCase{30.0f, 0.05f}, WindCase{215.0f, 0.175f}, WindCase{400.0f, 0.3f}));

TEST_F(RaceCamera, TheHeightIsMeasuredEveryHalfSecondAndReadsZeroOverNothing)
{
    Build(true, 215.0f);
    Frames(1);
    EXPECT_NEAR(manager->distance, 215.0f, 1e-3f);
    target->transform().SetPosition({5000, 300, 0}); // the view follows it off the ground's edge
    // The old reading must survive the first 0.3 s although the camera has left the ground; the
    // second wait passes the half second and brings a new one.
    Seconds(0.3);
    EXPECT_NEAR(manager->distance, 215.0f, 1e-3f) << "measured again only after half a second";
    Seconds(0.3);
    EXPECT_EQ(manager->distance, 0.0f);
    // Set to the ceiling so that the fall can be seen. A height of 0 has the floor as its target,
    // so over nothing the wind dies down to 0.05 instead of roaring.
    manager->windMusic->volume = 0.3f;
    Seconds(3.0);
    EXPECT_NEAR(manager->windMusic->volume, 0.05f, 1e-3f);
}

struct AudioCase {
    std::optional<int> audio; // nullopt: the key is missing
    bool listening;
};

class RaceCameraSound : public RaceCamera, public testing::WithParamInterface<AudioCase> {};

TEST_P(RaceCameraSound, TheListenerFollowsTheAudioSettingWhileBothSourcesPlay)
{
    // The setting has to be stored before Build and the first frame, when the manager reads it.
    // With nullopt the key is left out, which is a different case from a stored 0.
    if (GetParam().audio)
        store->SetInt("Audio", *GetParam().audio);
    Build();
    Frames(1);
    EXPECT_EQ(static_cast<bool>(listener->enabled), GetParam().listening);
    // The system's own count must agree with the component, so a disabled listener really drops
    // out.
    EXPECT_EQ(engine::AudioSystem::Of(engine).listenerCount(), GetParam().listening ? 1 : 0);
    // Both sources are enabled whatever the setting; silence comes from the listener alone.
    EXPECT_TRUE(manager->ambientMusic->enabled);
    EXPECT_TRUE(manager->windMusic->enabled);
}

// Only exactly 1 turns sound on: a missing key, 0 and even 2 leave the listener off.
INSTANTIATE_TEST_SUITE_P(Setting, RaceCameraSound,
                         testing::Values(AudioCase{std::nullopt, false}, AudioCase{0, false}, AudioCase{1, true},
                                         AudioCase{2, false}));

} // namespace
