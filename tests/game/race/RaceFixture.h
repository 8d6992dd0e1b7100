#pragma once
// A small race scene built in code: flat or sloped ground, riders on two wheels, the race controller with
// ten checkpoints, the touch input, the race display's gauge and bar, the camera and time control.
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/LevelType.h"
#include "game/race/BotHandler.h"
#include "game/race/CameraManager.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/CollisionHandler.h"
#include "game/race/GameManager.h"
#include "game/race/Input_Manager.h"
#include "game/race/Player_Manger.h"
#include "game/race/RagdollManager.h"
#include "platform/Haptics.h"
#include "platform/ScriptedVibrator.h"
#include "game/race/TimeManager.h"
#include "game/race/TouchInputBindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace racetest {

// An ordinary 60 fps frame: three of them make one air-time tick.
inline constexpr double kDt = 1.0 / 60.0;
inline constexpr float kStageLength = 1000.0f;

struct RiderOptions {
    bool isBot = false;
    engine::Vector3 localPosition{};
    bool withDriver = false; // a bot driver beside the rider controller
};

class RaceFixture : public testing::Test {
protected:
    RaceFixture()
    {
        store = engine::PrefsStore::OpenInMemory();
        engine.SetPrefs(store.get());
        engine.GetOrAddSystem<engine::PhysicsWorld>();
        // The riders log every frame; captures still see the lines.
        engine::Debug::SetConsoleEnabled(false);
        // A vibrator that plays every pulse it is given, and never the machine's own game controller.
        platform::Haptics::SwitchOff();
        platform::Haptics::SetVibratorFactory([] { return std::make_unique<platform::ScriptedVibrator>(); });
    }
    ~RaceFixture() override
    {
        platform::Haptics::SwitchOff();
        platform::Haptics::SetVibratorFactory(nullptr);
        engine::Debug::SetConsoleEnabled(true);
    }

    // The scene is built between these two, so behaviours wake once every field is set.
    void Begin() { engine.BeginBatch(); }
    void End() { engine.EndBatch(); }

    // Ground whose top face passes through the origin, tilted down toward +z by slopeDegrees.
    engine::GameObject& MakeGround(float slopeDegrees = 0.0f, int layer = engine::Layer::Ground)
    {
        engine::GameObject& ground = engine.CreateGameObject("Ground");
        ground.layer = layer;
        ground.transform().SetRotation(engine::Quaternion::Euler(slopeDegrees, 0, 0));
        auto& box = ground.AddComponent<engine::BoxCollider>();
        // Rays against long tilted boxes lose precision in the physics layer: slopes stay short.
        box.size = {2000, 10, slopeDegrees == 0.0f ? 40000.0f : 2000.0f};
        box.center = {0, -5, 0};
        return ground;
    }

    void MakeServices()
    {
        engine::GameObject& input = engine.CreateGameObject("Input");
        inputManager = &input.AddComponent<Input_Manager>();
        input.AddComponent<TouchInputBindings>().holdTime = 0.1f;

        engine::GameObject& cameraObject = engine.CreateGameObject("Camera");
        cameraObject.tag = "MainCamera";
        cameraObject.transform().SetPosition({0, 30, -60});
        cameraObject.AddComponent<engine::Camera>();
        cameraObject.AddComponent<CameraManager>();
        cameraObject.AddComponent<TimeManager>();

        engine::GameObject& hud = engine.CreateGameObject("Hud");
        uiManager = &hud.AddComponent<UI_Manager>();
        engine::GameObject& gauge = engine.CreateGameObject("AirTimeGauge", &hud.transform());
        uiManager->airTimeCounter = &gauge.AddComponent<engine::Image>();
        engine::GameObject& bar = engine.CreateGameObject("ProgressBar", &hud.transform());
        uiManager->progressbarFill = &bar.AddComponent<engine::Image>();
        uiManager->progressbarFill->fillAmount = -1.0f; // not written yet
        countdown = &engine.CreateGameObject("Countdown", &hud.transform());
        countdown->SetActive(false);
        uiManager->levelStartCountdown = countdown;
        engine::GameObject& coinsLabel = engine.CreateGameObject("CoinsLabel", &hud.transform());
        uiManager->gameplayUi.emplace_back(&coinsLabel);
    }

    engine::ParticleSystem& MakeEffect(engine::GameObject& parent, const char* name)
    {
        engine::GameObject& o = engine.CreateGameObject(name, &parent.transform());
        auto& effect = o.AddComponent<engine::ParticleSystem>();
        effect.playOnAwake = false;
        return effect;
    }

    Player_Manger& MakeRider(engine::Transform* parent, const std::string& name, const RiderOptions& options = {})
    {
        engine::GameObject& root = engine.CreateGameObject(name, parent);
        root.transform().SetLocalPosition(options.localPosition);
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.mass = 80.0f;
        body.angularDrag = 5.0f;
        // The rider's own code turns it (alignment, steering, levelling); the solver only moves it.
        body.constraints = engine::RigidbodyConstraints::FreezeRotation;
        auto& frame = root.AddComponent<engine::BoxCollider>();
        frame.size = {1, 2, 4};
        frame.center = {0, 1, 0};
        for (float z : {1.6f, -1.6f}) {
            engine::GameObject& w = engine.CreateGameObject("Wheel", &root.transform());
            // Rests with the frame 6 units above the ground, where the riders are dropped.
            w.transform().SetLocalPosition({0, -4.0f, z});
            auto& wheel = w.AddComponent<engine::WheelCollider>();
            wheel.radius = 1.0f;
            wheel.suspensionDistance = 2.0f;
        }
        auto& manger = root.AddComponent<Player_Manger>();
        manger.isBotControlled = options.isBot;
        manger.clampVelocity = 150.0f;
        manger.boost = 60.0f;
        manger.groundCheckDistance = 8.0f;
        manger.groundCheckLayer = engine::LayerMask::GetMask({"Ground"});
        manger.obstracleLayer = engine::LayerMask::GetMask({"Obstracle"});
        manger.rotateSensitivity = 90.0f;
        manger.isInAirCheckTimeCheckTime = 0.2f;
        for (auto* wheel : root.GetComponentsInChildren<engine::WheelCollider>())
            manger.wheels.emplace_back(wheel);

        engine::GameObject& seat = engine.CreateGameObject("Seat", &root.transform());
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& character = engine.CreateGameObject("Character" + std::to_string(i), &seat.transform());
            auto& animator = character.AddComponent<engine::Animator>();
            animator.SetController(Controller());
            character.AddComponent<RagdollManager>();
            manger.characters.emplace_back(&character);
        }
        manger.mesh = &engine.CreateGameObject("Mesh", &root.transform());
        manger.ui = &engine.CreateGameObject("Ui", &root.transform());
        engine::GameObject& holder = engine.CreateGameObject("LabelHolder", &manger.ui->transform());
        engine::GameObject& label = engine.CreateGameObject("PosNo", &holder.transform());
        manger.posNoUI = &label.AddComponent<engine::Text>();
        manger.dust = &MakeEffect(root, "Dust");
        manger.boostParameters = &MakeEffect(root, "Boost");
        manger.speedParticles = &MakeEffect(root, "Speed");
        manger.confetti = &MakeEffect(root, "Confetti");
        engine::GameObject& sound = engine.CreateGameObject("Land", &root.transform());
        auto& land = sound.AddComponent<engine::AudioSource>();
        land.playOnAwake = false;
        land.clip = std::make_shared<engine::AudioClip>("thud", 8000, 1, std::vector<float>(8000, 0.1f));
        manger.landEffect = &land;
        engine::GameObject& probe = engine.CreateGameObject("Probe", &root.transform());
        probe.AddComponent<CollisionHandler>();
        if (options.withDriver)
            root.AddComponent<BotHandler>();
        riders.push_back(&manger);
        return manger;
    }

    // The race controller with ten stages of kStageLength along +z, entry i starting at z = i * length.
    GameManager& MakeGameManager(Player_Manger& player, LevelType levelType = LevelType::greenLevel)
    {
        engine::GameObject& object = engine.CreateGameObject("GameManager");
        auto& manager = object.AddComponent<GameManager>();
        manager.player = &player.gameObject();
        for (Player_Manger* rider : riders)
            manager.comptitors.emplace_back(&rider->gameObject());
        manager.compitiorsParent = ridersParent;
        manager.botParent = ridersParent;
        for (int i = 0; i < 10; ++i) {
            engine::GameObject& end = engine.CreateGameObject("CheckPoint" + std::to_string(i));
            end.transform().SetPosition({0, 0, (static_cast<float>(i) + 1.0f) * kStageLength});
            manager.checkPoints.emplace_back(&end);
            manager.checkPointPositions.push_back({0, 10, static_cast<float>(i) * kStageLength});
        }
        manager.levelType = levelType;
        gameManager = &manager;
        return manager;
    }

    // Flat ground, the services, one player (and bots) under a common parent, and the race controller.
    Player_Manger& BuildRace(LevelType levelType = LevelType::greenLevel, std::vector<RiderOptions> bots = {})
    {
        Begin();
        MakeGround();
        MakeServices();
        ridersParent = &engine.CreateGameObject("Riders");
        Player_Manger& player = MakeRider(&ridersParent->transform(), "Player");
        for (size_t i = 0; i < bots.size(); ++i) {
            bots[i].isBot = true;
            MakeRider(&ridersParent->transform(), "Bot" + std::to_string(i), bots[i]);
        }
        MakeGameManager(player, levelType);
        End();
        return player;
    }

    // Runs the first frame and stops the countdown, so that the test decides when riders run.
    void FirstFrameWithoutCountdown()
    {
        Frames(1);
        engine::Tween::Cancel(uiManager->gameObject());
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / dt + 0.5)); }

    double dt = kDt; // a test may ride at another frame rate

    static engine::AnimatorControllerPtr Controller()
    {
        static engine::AnimatorControllerPtr controller = [] {
            auto c = std::make_shared<engine::AnimatorController>("Rider");
            c->AddState("Idle");
            c->AddTrigger("GameStarted");
            c->AddTrigger("Flip");
            c->AddBool("Run");
            return c;
        }();
        return controller;
    }

    void Pointer(engine::PointerEvent::Type type, float x, float y) { engine.input().QueueEvent({type, {x, y}}); }

    engine::Engine engine;
    std::unique_ptr<engine::PrefsStore> store;
    Input_Manager* inputManager = nullptr;
    UI_Manager* uiManager = nullptr;
    GameManager* gameManager = nullptr;
    engine::GameObject* countdown = nullptr;
    engine::GameObject* ridersParent = nullptr;
    std::vector<Player_Manger*> riders;
};

// Sum of n air-time ticks, added the way the rider adds them.
inline float Ticks(int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += 0.05f;
    return sum;
}

} // namespace racetest
