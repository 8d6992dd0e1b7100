#pragma once
#include "platform/AnalyticsService.h"

#include <string>
#include <thread>
#include <vector>

namespace platform {

// Analytics for tests: the dependency check reports `status` from a thread of its own, as the real
// service does; every other call is recorded with the thread it came from.
class ScriptedAnalytics final : public AnalyticsService {
public:
    struct Call {
        std::string what; // "collection", "property", "event"
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        std::thread::id thread;
    };

    ~ScriptedAnalytics() override { WaitForCheck(); }

    DependencyStatus status = DependencyStatus::Available;
    double checkSeconds = 0.0; // real time the check's thread takes before it reports
    int checks = 0;
    std::thread::id checkThread;
    std::vector<Call> calls;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) override;

    // Returns once the check's thread, callback included, has finished.
    void WaitForCheck();
    int Count(const std::string& eventName) const;

private:
    std::thread worker;
};

} // namespace platform
