#pragma once
#include "engine/core/EngineSystem.h"

#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace platform {

class AdsNetwork;
class AnalyticsService;
class AttributionService;
class PushService;
class Reachability;

// The phone's services as the running engine offers them. Each is made on first use, the local one
// unless a test (or the program) has put another in its place; the frame pumps the ones that deliver
// events, so those arrive on the main thread.
class Services final : public engine::EngineSystem {
public:
    Services();
    explicit Services(engine::Engine& engine);
    ~Services() override;

    static Services& Of(engine::Engine& engine);
    static Services& Get();

    AdsNetwork& ads();
    AnalyticsService& analytics();
    PushService& push();
    AttributionService& attribution();
    Reachability& reachability();

    void SetAds(std::unique_ptr<AdsNetwork> service);
    void SetAnalytics(std::unique_ptr<AnalyticsService> service);
    void SetPush(std::unique_ptr<PushService> service);
    void SetAttribution(std::unique_ptr<AttributionService> service);
    void SetReachability(std::unique_ptr<Reachability> service);

    // Where the services keep their own files (analytics.jsonl); unless set, the folder of the
    // preference store's file (the user's data folder), and none for a store in memory.
    std::string dataFolder;
    // A run without a window, whose frames go as fast as they can: what a phone would deliver on the
    // wall clock (the analytics check's outcome) arrives at a fixed game time instead, so that runs
    // of one seed match. The program sets it.
    bool headless = false;
    // The application's version string: "app.version" from the settings, else the build's.
    std::string applicationVersion() const;

    void BeginFrame() override;

private:
    engine::Engine& engine;
    // Declared first so that it outlives the services that ask it.
    std::unique_ptr<Reachability> reachabilityService;
    std::unique_ptr<AdsNetwork> adsService;
    std::unique_ptr<AnalyticsService> analyticsService;
    std::unique_ptr<PushService> pushService;
    std::unique_ptr<AttributionService> attributionService;
};

} // namespace platform
