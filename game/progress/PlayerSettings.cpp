/*
 * Reads and writes the player's settings in the preference store, checking on read because the
 * store may hold values the setters never produce. The named switches differ only in key and
 * default and go through Switch; steering sensitivity has its own range check.
 */
#include "game/progress/PlayerSettings.h"

#include "game/progress/OnceLog.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace PlayerSettings {

bool Switch(const char* key, bool whenMissing)
{
    // A missing key returns before the value check, so a fresh store gives defaults without a
    // warning.
    if (!PlayerPrefs::HasKey(key))
        return whenMissing;
    const int value = PlayerPrefs::GetInt(key);
    if (value == 0 || value == 1)
        return value == 1;
    OnceLog::Warning(fmt::format("{} holds {}, not 0 or 1: read as {}", key, value, whenMissing ? 1 : 0));
    return whenMissing;
}

void SetSwitch(const char* key, bool on) { PlayerPrefs::SetInt(key, on ? 1 : 0); }

bool ReducedMotion() { return Switch(PrefKeys::ReducedMotion, false); }
bool ColourBlindSafe() { return Switch(PrefKeys::ColourBlindSafe, false); }
bool LargerText() { return Switch(PrefKeys::LargerText, false); }
bool PauseOnFocusLoss() { return Switch(PrefKeys::PauseOnFocusLoss, true); }
bool Ghost() { return Switch(PrefKeys::Ghost, true); }

float SteeringSensitivity()
{
    if (!PlayerPrefs::HasKey(PrefKeys::SteeringSensitivity))
        return 1.0f;
    const float value = PlayerPrefs::GetFloat(PrefKeys::SteeringSensitivity);
    // NaN is caught first because clamp cannot order it: 3.0 becomes 2.0, 0.1 becomes 0.5 and NaN
    // becomes 1.0.
    const float used = std::isnan(value) ? 1.0f : std::clamp(value, kMinSteeringSensitivity, kMaxSteeringSensitivity);
    // NaN compares unequal to everything, so this one test reports it as well as clamped values.
    if (used != value)
        OnceLog::Warning(fmt::format("{} holds {}, outside {}..{}: read as {}", PrefKeys::SteeringSensitivity, value,
                                     kMinSteeringSensitivity, kMaxSteeringSensitivity, used));
    return used;
}

void SetSteeringSensitivity(float value)
{
    PlayerPrefs::SetFloat(PrefKeys::SteeringSensitivity,
                          std::clamp(value, kMinSteeringSensitivity, kMaxSteeringSensitivity));
}

} // namespace PlayerSettings
