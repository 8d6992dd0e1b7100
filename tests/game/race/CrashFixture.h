#pragma once
// The small race scene with what crashes need: real ragdoll characters, fail and win panels, probes that
// look for obstacles, and obstacles and triggers to put in a rider's way.
#include "content/race/RiderCharacters.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/race/RaceFixture.h"
#include "platform/Haptics.h"
#include "platform/ScriptedVibrator.h"

#include <memory>

namespace racetest {

class CrashFixture : public RaceFixture {
protected:
    CrashFixture()
    {
        platform::Haptics::SwitchOff();
        platform::Haptics::SetVibratorFactory([this] {
            auto v = std::make_unique<platform::ScriptedVibrator>();
            vibrator = v.get();
            ++vibratorsMade;
            return v;
        });
    }
    ~CrashFixture() override
    {
        engine::Time::SetTimeScale(1.0f);
        engine::Time::SetFixedDeltaTime(0.02f);
        platform::Haptics::SwitchOff();
        platform::Haptics::SetVibratorFactory(nullptr);
    }

    // Swaps a rider's plain characters for one real ragdoll character and arms its probe.
    void GiveRagdoll(Player_Manger& rider)
    {
        engine::Transform* seat = rider.transform().Find("Seat");
        for (const auto& old : rider.characters)
            old->SetActive(false);
        engine::GameObject& character = content::BuildCharacter(0, seat);
        rider.characters = {&character};
        engine::Ref<Player_Manger> manger = &rider;
        character.GetComponent<RagdollManager>()->ReachedYardStick.AddListener([manger] {
            if (manger)
                manger->ReachedYardStick();
        });
        for (auto* probe : rider.gameObject().GetComponentsInChildren<CollisionHandler>()) {
            probe->collsionRadius = 6.0f;
            probe->collisionLayers = engine::LayerMask::Of(engine::Layer::Obstracle);
        }
        engine::Physics::IgnoreLayerCollision(engine::Layer::Ragdoll, engine::Layer::Default);
    }

    // Flat ground, the services with plain result panels, the player (and bots) with ragdolls.
    Player_Manger& BuildCrashRace(std::vector<RiderOptions> bots = {})
    {
        Begin();
        MakeGround();
        MakeServices();
        failUI = &engine.CreateGameObject("FailUI", &uiManager->transform());
        failUI->SetActive(false);
        uiManager->failUI = failUI;
        winUI = &engine.CreateGameObject("WinUI", &uiManager->transform());
        winUI->SetActive(false);
        uiManager->winUI = winUI;
        ridersParent = &engine.CreateGameObject("Riders");
        Player_Manger& player = MakeRider(&ridersParent->transform(), "Player");
        GiveRagdoll(player);
        for (size_t i = 0; i < bots.size(); ++i) {
            bots[i].isBot = true;
            GiveRagdoll(MakeRider(&ridersParent->transform(), "Bot" + std::to_string(i), bots[i]));
        }
        MakeGameManager(player);
        gameManager->aiBotPrefab = engine::Prefab("Replacement", [this]() -> engine::GameObject& {
            ++botsMade;
            return engine.CreateGameObject("ReplacementBot");
        });
        End();
        return player;
    }

    // Starts every rider and lets them settle on the ground.
    void StartAll()
    {
        FirstFrameWithoutCountdown();
        for (Player_Manger* rider : riders)
            rider->StartRunning();
        Seconds(0.5);
    }

    // A solid box on the "Obstracle" layer, or a trigger there.
    engine::GameObject& Obstacle(const engine::Vector3& at, const engine::Vector3& size, bool trigger = false,
                                 int layer = engine::Layer::Obstracle)
    {
        engine::GameObject& o = engine.CreateGameObject(trigger ? "ObstacleTrigger" : "Obstacle");
        o.layer = layer;
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }

    RagdollManager& Ragdoll(Player_Manger& rider) { return *rider.ragdollManager; }

    double RealNow() const { return engine.clockUnscaledTime(); }
    void RealSeconds(double s)
    {
        const double until = RealNow() + s;
        while (RealNow() < until - 1e-9)
            Frames(1);
    }

    engine::GameObject* failUI = nullptr;
    engine::GameObject* winUI = nullptr;
    platform::ScriptedVibrator* vibrator = nullptr;
    int vibratorsMade = 0;
    int botsMade = 0;
};

} // namespace racetest
