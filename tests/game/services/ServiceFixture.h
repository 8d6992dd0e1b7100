/*
 * Gives each test its own engine and lets it play the platform's part. The scripted network and
 * reachability are owned by the engine's services, while the fixture keeps plain pointers to steer
 * them.
 */
#pragma once
// The services on a bare engine: an in-memory store, scripted platform services and frames at 1/60 s.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PrefsStore.h"
#include "game/services/AdService.h"
#include "game/services/PurchasingManager.h"
#include "platform/Reachability.h"
#include "platform/ScriptedAdsNetwork.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

#include <memory>

namespace servicetest {

inline constexpr double kDt = 1.0 / 60.0;

class ServiceFixture : public testing::Test {
protected:
    ServiceFixture()
    {
        store = engine::PrefsStore::OpenInMemory();
        engine.SetPrefs(store.get());
        auto scripted = std::make_unique<platform::ScriptedAdsNetwork>();
        // The pointer is taken before the move, which leaves the unique_ptr empty.
        network = scripted.get();
        services().SetAds(std::move(scripted));
        auto reach = std::make_unique<platform::ScriptedReachability>();
        reachability = reach.get();
        services().SetReachability(std::move(reach));
        engine::Debug::SetConsoleEnabled(false);
    }
    // The console switch is static and outlives the fixture, so it is turned back on here.
    ~ServiceFixture() override { engine::Debug::SetConsoleEnabled(true); }

    platform::Services& services() { return platform::Services::Of(engine); }

    // The ad service after its first frame, with the network's start-up reported.
    AdService& StartAdService()
    {
        AdService& ads = engine.CreateGameObject("AdService").AddComponent<AdService>();
        // The service starts the network in its first frame, so the ready report has to come after
        // it.
        Frames(1);
        network->FinishInitialization();
        return ads;
    }

    PurchasingManager& MakePurchasingManager()
    {
        return engine.CreateGameObject("PurchasingManager").AddComponent<PurchasingManager>();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Frame(kDt);
    }
    // Adding a half rounds to the nearest frame: 0.1 s gives 6.
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }

    // Declared before the engine and so destroyed after it, because the engine is given a plain
    // pointer to the store.
    std::unique_ptr<engine::PrefsStore> store;
    engine::Engine engine;
    platform::ScriptedAdsNetwork* network = nullptr;
    platform::ScriptedReachability* reachability = nullptr;
};

} // namespace servicetest
