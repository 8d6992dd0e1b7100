/*
 * Records collection, property and event calls, and runs the dependency check on a real thread
 * that reports a status chosen beforehand. Read checkThread after WaitForCheck, whose join makes
 * the thread's write visible.
 */
#include "platform/ScriptedAnalytics.h"

#include <algorithm>
#include <chrono>

namespace platform {

void ScriptedAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done)
{
    // Assigning over a thread that is still joinable would end the program.
    WaitForCheck();
    ++checks;
    // Status and delay are copied now, so changing them later does not affect a check under way.
    worker = std::thread([this, s = status, seconds = checkSeconds, done = std::move(done)] {
        checkThread = std::this_thread::get_id();
        if (seconds > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        done(s);
    });
}

void ScriptedAnalytics::WaitForCheck()
{
    // Joining twice would throw, so repeated calls need this test.
    if (worker.joinable())
        worker.join();
}

void ScriptedAnalytics::SetAnalyticsCollectionEnabled(bool enabled)
{
    calls.push_back({"collection", enabled ? "on" : "off", {}, std::this_thread::get_id()});
}

void ScriptedAnalytics::SetUserProperty(const std::string& name, const std::string& value)
{
    calls.push_back({"property", name, {{name, value}}, std::this_thread::get_id()});
}

void ScriptedAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters)
{
    calls.push_back({"event", name, parameters, std::this_thread::get_id()});
}

int ScriptedAnalytics::Count(const std::string& eventName) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) {
        return c.what == "event" && c.name == eventName;
    }));
}

} // namespace platform
