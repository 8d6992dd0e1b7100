/*
 * Brings analytics up in stages across several frames. Start launches the dependency check if the
 * network is reachable, Update polls for its outcome, and a good outcome enables collection and
 * schedules the app-open event. The check's result object is the only state shared between the
 * threads.
 */
#include "game/services/AnalyticsInit.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "platform/AnalyticsService.h"
#include "platform/Reachability.h"
#include "platform/Services.h"

void AnalyticsInit::Awake()
{
    gameObject().engine().MoveToPersistentScene(gameObject());
}

void AnalyticsInit::Start()
{
    platform::Services& services = platform::Services::Of(gameObject().engine());
    // Without a network at start analytics stays off for the run; nothing tries again.
    if (services.reachability().reachable())
        initAnalytics(services.applicationVersion());
}

void AnalyticsInit::initAnalytics(std::string appversion)
{
    appVersion = std::move(appversion);
    // The callback captures its own shared pointer, not this, so the result outlives the component
    // if need be.
    auto result = std::make_shared<CheckResult>();
    check = result;
    platform::Services::Of(gameObject().engine()).analytics().CheckAndFixDependenciesAsync(
        [result](platform::DependencyStatus status) {
            // Worker thread: record the outcome, touch nothing else.
            result->status.store(static_cast<int>(status));
            // Stored after the status: once Update sees done as true, the status is already there
            // to read.
            result->done.store(true);
        });
}

void AnalyticsInit::Update()
{
    if (!check || !check->done.load())
        return;
    const auto status = static_cast<platform::DependencyStatus>(check->status.load());
    // Dropping the result makes later frames return early, so each outcome is handled once.
    check.reset();
    if (status != platform::DependencyStatus::Available) {
        engine::Debug::Log(std::string("Could not resolve all analytics dependencies: ") +
                           platform::DependencyStatusName(status));
        return;
    }
    initAnalyticsAlready();
}

void AnalyticsInit::initAnalyticsAlready()
{
    platform::AnalyticsService& analytics = platform::Services::Of(gameObject().engine()).analytics();
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.SetUserProperty(platform::AnalyticsNames::UserPropertySignUpMethod, "Android");
    engine::Debug::Log("Analytics started successfully (version " + appVersion + ")");
    // The app-open event follows one second after collection is enabled.
    Invoke("GameOpen", 1.0f, [this] { GameOpen(); });
}

void AnalyticsInit::GameOpen()
{
    platform::Services::Of(gameObject().engine()).analytics().LogEvent(platform::AnalyticsNames::EventAppOpen);
}
