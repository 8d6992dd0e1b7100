/*
 * Creates each platform service when it is first asked for and hands out references to it from
 * then on. A service put in place beforehand through a setter is found by the getter and used
 * instead. The local ads service is built on the reachability service, so asking for ads first can
 * create both. The per-frame call touches only an ads service that already exists.
 */
#include "platform/Services.h"

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/prefs/PrefsStore.h"
#include "platform/AdsNetwork.h"
#include "platform/AnalyticsService.h"
#include "platform/AttributionService.h"
#include "platform/LocalAdsNetwork.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalPush.h"
#include "platform/PushService.h"
#include "platform/Reachability.h"
#include "platform/SettingsReachability.h"

#include <filesystem>

namespace platform {

namespace {
constexpr const char* kBuildVersion = "1.0.0";
}

Services::Services() : Services(engine::Engine::CurrentRef()) {}
Services::Services(engine::Engine& e) : engine(e) {}
// Defined here, where the service types are complete; the header only declares them, and
// unique_ptr needs the full type to delete one.
Services::~Services() = default;

Services& Services::Of(engine::Engine& e)
{
    if (Services* s = e.GetSystem<Services>())
        return *s;
    return e.AddSystem<Services>(e);
}

Services& Services::Get() { return Of(engine::Engine::CurrentRef()); }

Reachability& Services::reachability()
{
    if (!reachabilityService)
        reachabilityService = std::make_unique<SettingsReachability>(engine.settings());
    return *reachabilityService;
}

AdsNetwork& Services::ads()
{
    if (!adsService)
        adsService = std::make_unique<LocalAdsNetwork>(engine, reachability());
    return *adsService;
}

// The folder is worked out only when the service is made, so dataFolder must be set before the
// first call.
AnalyticsService& Services::analytics()
{
    if (!analyticsService) {
        // Beside the preference store, in the user's data folder; a session whose store has no file
        // keeps its analytics in memory too.
        std::string folder = dataFolder;
        if (folder.empty() && engine.prefs() && engine.prefs()->isPersistent())
            folder = std::filesystem::path(engine.prefs()->path()).parent_path().string();
        analyticsService = std::make_unique<LocalAnalytics>(folder, engine.settings());
    }
    return *analyticsService;
}

PushService& Services::push()
{
    if (!pushService)
        pushService = std::make_unique<LocalPush>();
    return *pushService;
}

AttributionService& Services::attribution()
{
    if (!attributionService)
        attributionService = std::make_unique<LocalAttribution>();
    return *attributionService;
}

// Replacing a service destroys the former one, so references taken from ads() before are no longer
// valid; null makes the next ads() call build the local one again.
void Services::SetAds(std::unique_ptr<AdsNetwork> s) { adsService = std::move(s); }
void Services::SetAnalytics(std::unique_ptr<AnalyticsService> s) { analyticsService = std::move(s); }
void Services::SetPush(std::unique_ptr<PushService> s) { pushService = std::move(s); }
void Services::SetAttribution(std::unique_ptr<AttributionService> s) { attributionService = std::move(s); }
void Services::SetReachability(std::unique_ptr<Reachability> s) { reachabilityService = std::move(s); }

std::string Services::applicationVersion() const
{
    return engine.settings().GetString("app.version", kBuildVersion);
}

void Services::BeginFrame()
{
    // The cast gives null for another kind of network or for none yet, so only the local one is
    // pumped.
    if (auto* local = dynamic_cast<LocalAdsNetwork*>(adsService.get()))
        local->Pump();
}

} // namespace platform
