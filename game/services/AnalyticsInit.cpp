/*
 * Takes analytics from the network test in Start to the app-open event. initAnalytics launches the
 * dependency check, whose worker callback fills a shared CheckResult. TakeUpCheck collects it on
 * the main thread, called from Update in a normal run or from a timed call in a headless one, then
 * initAnalyticsAlready enables collection and schedules GameOpen. The check pointer is set only
 * while an outcome is outstanding, which is what stops the polling and makes the outcome count
 * once.
 */
#include "game/services/AnalyticsInit.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/OutsideText.h"
#include "platform/AnalyticsService.h"
#include "platform/Reachability.h"
#include "platform/Services.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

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

// The mutex guards done and status; status means nothing until done is true, as it starts out as
// Available.
struct AnalyticsInit::CheckResult {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    platform::DependencyStatus status = platform::DependencyStatus::Available;
};

namespace {
// Far longer than any check takes; past it the outcome comes whenever it does.
constexpr auto kLongestWait = std::chrono::seconds(30);
} // namespace

void AnalyticsInit::initAnalytics(std::string appversion)
{
    appVersion = std::move(appversion);
    auto result = std::make_shared<CheckResult>();
    check = result;
    platform::Services& services = platform::Services::Of(gameObject().engine());
    // The callback captures the shared pointer and not this, so a check that ends after the
    // component is destroyed still writes to live memory.
    services.analytics().CheckAndFixDependenciesAsync([result](platform::DependencyStatus status) {
        // Worker thread: record the outcome, touch nothing else.
        std::lock_guard lock(result->mutex);
        result->status = status;
        result->done = true;
        result->finished.notify_all();
    });
    // Can be set after the check has started because the worker never reads it; Update and
    // TakeUpCheck do, on the main thread.
    onGameClock = services.headless;
    if (onGameClock)
        Invoke("TakeUpCheck", kHeadlessCheckSeconds, [this] { TakeUpCheck(true); });
}

void AnalyticsInit::Update()
{
    // In a headless run polling stays off until the timed call gives up waiting and clears
    // onGameClock.
    if (check && !onGameClock)
        TakeUpCheck(false);
}

void AnalyticsInit::TakeUpCheck(bool wait)
{
    if (!check)
        return;
    platform::DependencyStatus status;
    {
        std::unique_lock lock(check->mutex);
        // Blocks the main thread for up to 30 s. The predicate returns at once when the outcome is
        // already there and ignores spurious wake-ups.
        if (wait && !check->finished.wait_for(lock, kLongestWait, [this] { return check->done; })) {
            engine::Debug::LogWarning("Analytics: the dependency check has not finished after 30 s; it goes on");
            // Hands the outstanding check over to Update, which polls it without blocking from
            // then on.
            onGameClock = false;
            return;
        }
        if (!check->done)
            return;
        status = check->status;
    }
    // Must stay outside the locked block: this may drop the last reference, and the mutex would be
    // destroyed while still held. Clearing it before the status test also ends the polling after a
    // failed check.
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
    engine::Debug::Log("Analytics started successfully (version " + engine::OutsideText::Printable(appVersion, 80) + ")");
    // Runs one second after collection is enabled, so the app-open event is logged with collection
    // already on.
    Invoke("GameOpen", 1.0f, [this] { GameOpen(); });
}

void AnalyticsInit::GameOpen()
{
    platform::Services::Of(gameObject().engine()).analytics().LogEvent(platform::AnalyticsNames::EventAppOpen);
}
