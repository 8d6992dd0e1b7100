/*
 * Turns events and user properties into JSON lines, keeps the latest in memory and appends them to
 * a file that is moved aside once it grows past a limit. LogEvent and SetUserProperty build a line
 * and hand it to Write, which drops it unless collection was switched on before.
 * SetAnalyticsCollectionEnabled opens the file, and from then on fileBytes follows its size so
 * that RotateIfLarge need not ask the file system after each line. The dependency check stands
 * apart: it is a worker job with its own copies of the path and the forced status.
 */
#include "platform/LocalAnalytics.h"

#include "engine/core/Debug.h"
#include "engine/core/OutsideText.h"
#include "engine/core/PageConsole.h"
#include "engine/core/Settings.h"
#include "engine/core/Worker.h"
#include "engine/prefs/StoreSync.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace platform {

namespace {

std::string Timestamp()
{
    const auto now = std::chrono::system_clock::now();
    // The remainder is the part below one second: 1234567 ms gives 567, printed as ".567", and 7
    // is padded to ".007".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03d}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(now)),
                       static_cast<int>(ms));
}

} // namespace

LocalAnalytics::LocalAnalytics(std::string folder, const engine::Settings& settings)
    : path(folder.empty() ? std::string() : (std::filesystem::path(folder) / "analytics.jsonl").string()),
      forcedStatus(settings.GetString("analytics.dependencyStatus")),
      checkLatency(settings.GetNumber("analytics.checkLatency", 0.0))
{
}

LocalAnalytics::~LocalAnalytics() { worker.Join(); }

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done)
{
    // An earlier check is joined before its job is replaced.
    worker.Join();
    // The worker reads only what was copied to it and writes nothing the main thread reads. A phone's
    // check can take a while (it may update the service first).
    const double latency = checkLatency > 0.0 ? std::min(checkLatency, 60.0) : 0.0;
    worker = engine::Worker::Start(latency, [file = path, forced = forcedStatus, done = std::move(done)] {
        DependencyStatus status = DependencyStatus::Available;
        if (!forced.empty()) {
            // A forced status skips the file probe, and a name that is not known counts as
            // UnavailableInvalid instead of passing as Available.
            if (!DependencyStatusFromName(forced, status))
                status = DependencyStatus::UnavailableInvalid;
        } else if (!file.empty()) {
            // The error code keeps a failure here from throwing; it shows up below, when the probe
            // cannot open. Append mode creates a missing file and leaves existing lines alone.
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
            std::ofstream probe(file, std::ios::app);
            if (!probe)
                status = DependencyStatus::UnavailablePermission;
        }
        // Runs inside the job, so where there are threads the callback is not on the main thread.
        done(status);
    });
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled)
{
    collecting = enabled;
    // Switching off leaves the stream open, so switching on again skips this block.
    if (enabled && !path.empty() && !out.is_open()) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // A file that does not exist yet has no size to read and counts as empty.
        fileBytes = ec ? 0 : size;
        RotateIfLarge();
        // Still closed when the file was within the limit, because a rotation opens the fresh file
        // itself.
        if (!out.is_open())
            Open();
    }
}

void LocalAnalytics::Open()
{
    out.open(path, std::ios::app);
    if (!out)
        engine::Debug::LogWarning("Analytics: cannot write " + engine::OutsideText::Printable(path));
}

// One old file is kept, so the lines never take more than twice the limit however long the game runs.
void LocalAnalytics::RotateIfLarge()
{
    if (fileBytes <= rotateBytes)
        return;
    // Windows can refuse to rename a file that is still open.
    if (out.is_open())
        out.close();
    std::error_code ec;
    std::filesystem::rename(path, path + ".1", ec);
    if (ec)
        engine::Debug::LogWarning("Analytics: cannot move " + engine::OutsideText::Printable(path) + " aside (" +
                                  engine::OutsideText::Printable(ec.message()) + "); it starts again");
    fileBytes = 0;
    out.clear();
    // After a failed move the old lines are still at this path, so truncating is what keeps the
    // size bounded.
    out.open(path, ec ? std::ios::trunc : std::ios::app);
    if (!out)
        engine::Debug::LogWarning("Analytics: cannot write " + engine::OutsideText::Printable(path));
}

void LocalAnalytics::Write(const std::string& jsonLine)
{
    if (!collecting)
        return;
    if (recent.size() >= 1000)
        recent.erase(recent.begin());
    recent.push_back(jsonLine);
    // In a browser the line shows in its console too, and the file is copied to the page's storage.
    engine::PageConsole::Line("Analytics: " + engine::OutsideText::OneLine(jsonLine));
    if (out.is_open()) {
        // The whole line goes out before the size is checked, so a rotation never splits one.
        out << jsonLine << '\n';
        out.flush();
        fileBytes += jsonLine.size() + 1;
        RotateIfLarge();
        engine::StoreSync::Committed();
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
    // Two parameters of one name leave the later value. Starting from an object makes an event
    // without parameters write {} and not null.
    for (const AnalyticsParameter& p : parameters)
        params[p.name] = p.value;
    nlohmann::json line = {{"time", Timestamp()}, {"event", name}, {"parameters", params}};
    Write(line.dump());
}

} // namespace platform
