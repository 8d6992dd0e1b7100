#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Outcome of the analytics service's dependency check; Available is 0.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);
bool DependencyStatusFromName(const std::string& name, DependencyStatus& status);

// The service's standard names.
namespace AnalyticsNames {
inline constexpr const char* EventAppOpen = "app_open";
inline constexpr const char* EventLevelStart = "level_start";
inline constexpr const char* EventLevelEnd = "level_end";
inline constexpr const char* ParameterLevelName = "level_name";
inline constexpr const char* ParameterSuccess = "success";
inline constexpr const char* UserPropertySignUpMethod = "sign_up_method";
} // namespace AnalyticsNames

struct AnalyticsParameter {
    std::string name;
    std::string value;
};

// The analytics service. The dependency check runs on a worker thread of the service and calls back
// there; everything else is called on the main thread.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
};

} // namespace platform
