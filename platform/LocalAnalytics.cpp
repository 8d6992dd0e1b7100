/*
 * Turns events and user properties into JSON lines, kept in a bounded list in memory and, when a
 * path is set, appended to a file. LogEvent and SetUserProperty each build a timestamped object
 * and hand its text to Write, which drops it while collection is off.
 * SetAnalyticsCollectionEnabled opens the file, so lines logged before it is called are lost, not
 * queued. The dependency check probes the same path from its own thread and never touches that
 * stream.
 */
#include "platform/LocalAnalytics.h"

#include "engine/core/Debug.h"
#include "engine/core/Settings.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

namespace platform {

namespace {

std::string Timestamp()
{
    const auto now = std::chrono::system_clock::now();
    // The remainder keeps the part below one second: 1700000000042 ms leaves 42, which the format
    // pads to 042.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03d}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(now)),
                       static_cast<int>(ms));
}

} // namespace

LocalAnalytics::LocalAnalytics(std::string folder, const engine::Settings& settings)
    : path(folder.empty() ? std::string() : (std::filesystem::path(folder) / "analytics.jsonl").string()),
      forcedStatus(settings.GetString("analytics.dependencyStatus"))
{
}

LocalAnalytics::~LocalAnalytics()
{
    if (worker.joinable())
        worker.join();
}

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done)
{
    // Assigning over a joinable std::thread terminates the program, so a second check blocks its
    // caller until the first has finished.
    if (worker.joinable())
        worker.join();
    // The worker reads only what was copied to it and writes nothing the main thread reads.
    worker = std::thread([file = path, forced = forcedStatus, done = std::move(done)] {
        DependencyStatus status = DependencyStatus::Available;
        if (!forced.empty()) {
            if (!DependencyStatusFromName(forced, status))
                status = DependencyStatus::UnavailableInvalid;
        } else if (!file.empty()) {
            std::error_code ec;
            // The error is not examined here: if the folder is still missing, the open below fails
            // and sets the status. Append mode keeps earlier lines.
            std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
            std::ofstream probe(file, std::ios::app);
            if (!probe)
                status = DependencyStatus::UnavailablePermission;
        }
        // Runs on the worker thread, not on the caller's.
        done(status);
    });
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled)
{
    collecting = enabled;
    // Turning collection off leaves the stream open, so turning it on again continues the same
    // file.
    if (enabled && !path.empty() && !out.is_open()) {
        out.open(path, std::ios::app);
        if (!out)
            engine::Debug::LogWarning("Analytics: cannot write " + path);
    }
}

void LocalAnalytics::Write(const std::string& jsonLine)
{
    if (!collecting)
        return;
    if (recent.size() >= 1000)
        recent.erase(recent.begin());
    recent.push_back(jsonLine);
    if (out.is_open()) {
        out << jsonLine << '\n';
        out.flush();
    }
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value)
{
    nlohmann::json line = {{"time", Timestamp()}, {"userProperty", {{"name", name}, {"value", value}}}};
    Write(line.dump());
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters)
{
    nlohmann::json params = nlohmann::json::object();
    // A repeated parameter name overwrites the earlier value.
    for (const AnalyticsParameter& p : parameters)
        params[p.name] = p.value;
    nlohmann::json line = {{"time", Timestamp()}, {"event", name}, {"parameters", params}};
    Write(line.dump());
}

} // namespace platform
