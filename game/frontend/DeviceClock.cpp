/*
 * Converts the system clock to local ticks, unless the running engine holds a DeviceClock whose
 * now function is set. NowTicks picks the source and LocalTicks does the conversion.
 */
#include "game/frontend/DeviceClock.h"

#include "engine/core/Engine.h"

#include <chrono>
#include <ctime>

namespace {
// Ticks from the year 1 to the start of 1970.
constexpr std::uint64_t kUnixEpochTicks = 621'355'968'000'000'000ULL;
} // namespace

std::uint64_t DeviceClock::LocalTicks()
{
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    const std::time_t seconds = duration_cast<std::chrono::seconds>(sinceEpoch).count();
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto hundredNs = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch).count();
    // The local offset is added in ticks: at UTC+2 tm_gmtoff is 7200 seconds, so 72,000,000,000
    // ticks go on top of the UTC count.
    return kUnixEpochTicks + static_cast<std::uint64_t>(hundredNs + static_cast<std::int64_t>(local.tm_gmtoff) *
                                                                        static_cast<std::int64_t>(TicksPerSecond));
}

std::uint64_t DeviceClock::NowTicks()
{
    if (engine::Engine* e = engine::Engine::Current())
        if (auto* clock = e->GetSystem<DeviceClock>(); clock && clock->now)
            return clock->now();
    return LocalTicks();
}
