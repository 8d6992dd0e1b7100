#pragma once
#include "engine/core/EngineSystem.h"

#include <cstdint>
#include <functional>

// The device's local date and time as a tick count: 100 ns ticks since the start of year 1. The chests
// store their start times this way. A test puts its own clock in the running engine's place.
class DeviceClock final : public engine::EngineSystem {
public:
    std::function<std::uint64_t()> now; // empty: the device's clock

    // The running engine's clock, or the device's when nobody set one.
    static std::uint64_t NowTicks();
    static std::uint64_t LocalTicks();
    static constexpr std::uint64_t TicksPerSecond = 10'000'000ULL;
};
