/*
 * Converts dependency check results to their names and back by a linear search of one shared
 * table. A status added to the enum needs a row here, or it prints as the fallback and its name
 * cannot be parsed.
 */
#include "platform/AnalyticsService.h"

#include <array>
#include <utility>

namespace platform {

namespace {

constexpr std::array<std::pair<DependencyStatus, const char*>, 8> kNames = {{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

} // namespace

const char* DependencyStatusName(DependencyStatus status)
{
    for (const auto& [s, name] : kNames)
        if (s == status)
            return name;
    return "UnavailableOther";
}

// Needs the exact spelling: "Available" is found, "available" is not, and status then keeps its
// old value.
bool DependencyStatusFromName(const std::string& name, DependencyStatus& status)
{
    for (const auto& [s, n] : kNames)
        if (name == n) {
            status = s;
            return true;
        }
    return false;
}

} // namespace platform
