#pragma once
#include "engine/core/Worker.h"
#include "platform/AnalyticsService.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
class Settings;
}

namespace platform {

// Analytics on this machine: every event, parameter and user property is written as one JSON line with
// a UTC timestamp to analytics.jsonl in the given folder, while data collection is on; with no folder
// (a session without files, such as a test's) the lines are only kept in memory. Past 4 MB (about
// forty minutes of play), at opening or while it is written, the file moves to analytics.jsonl.1
// (replacing the one there) and a fresh one starts, as the log does. The dependency check runs as a
// worker's job (on a thread, or between frames where there are none): it finds the file writable (or
// reports what "analytics.dependencyStatus" names, to drive the failure paths), after
// "analytics.checkLatency" seconds of real time (none by default).
class LocalAnalytics final : public AnalyticsService {
public:
    LocalAnalytics(std::string folder, const engine::Settings& settings);
    ~LocalAnalytics() override;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) override;

    const std::string& filePath() const { return path; }
    static constexpr std::uintmax_t kRotateBytes = 4u * 1024u * 1024u;
    void SetRotateBytes(std::uintmax_t bytes) { rotateBytes = bytes; }
    // The latest lines written, newest last (at most a thousand).
    const std::vector<std::string>& recentLines() const { return recent; }

private:
    void Write(const std::string& jsonLine);
    void Open();
    void RotateIfLarge();

    std::string path;
    std::string forcedStatus;
    double checkLatency;
    std::uintmax_t rotateBytes = kRotateBytes;
    std::uintmax_t fileBytes = 0;
    engine::Worker::Job worker;
    std::ofstream out;
    std::vector<std::string> recent;
    bool collecting = false;
};

} // namespace platform
