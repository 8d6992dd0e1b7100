/*
 * Holds one process-wide vibrator and turns impact kinds into pulses for it. SwitchOn creates the
 * vibrator, Vibrate looks the kind up in PulseOf and plays the result, and SwitchOff destroys the
 * vibrator; they share the object behind state().
 */
#include "platform/Haptics.h"

#include "engine/core/Debug.h"
#include "platform/ControllerRumbleVibrator.h"

#include <fmt/format.h>

namespace platform {

namespace {

struct State {
    std::unique_ptr<Vibrator> vibrator;
    Haptics::Factory factory;
    bool saidUnplayed = false; // since the last pulse that played
};

// Built on the first call, so static initialisers elsewhere can already use the service.
State& state()
{
    static State s;
    return s;
}

const char* NameOf(HapticFeedback kind)
{
    switch (kind) {
    case HapticFeedback::lightImpact: return "light impact";
    case HapticFeedback::mediumImpact: return "medium impact";
    case HapticFeedback::heavyImpact: return "heavy impact";
    default: return "other";
    }
}

} // namespace

void Haptics::SwitchOn()
{
    State& s = state();
    if (s.vibrator)
        return;
    s.vibrator = s.factory ? s.factory() : std::make_unique<ControllerRumbleVibrator>();
    s.saidUnplayed = false;
}

void Haptics::SwitchOff() { state().vibrator.reset(); }

bool Haptics::hasVibrator() { return state().vibrator != nullptr; }

Vibrator* Haptics::vibrator() { return state().vibrator.get(); }

// A factory set while a vibrator exists takes effect only after the next switch-off and switch-on.
void Haptics::SetVibratorFactory(Factory factory) { state().factory = std::move(factory); }

// On false the pulse is left as it was.
bool Haptics::PulseOf(HapticFeedback kind, Pulse& pulse)
{
    switch (kind) {
    case HapticFeedback::lightImpact: pulse = {15, 10}; return true;
    case HapticFeedback::mediumImpact: pulse = {30, 210}; return true;
    case HapticFeedback::heavyImpact: pulse = {50, 255}; return true;
    default: return false;
    }
}

void Haptics::Vibrate(HapticFeedback kind)
{
    State& s = state();
    Vibrator* v = s.vibrator.get();
    Pulse pulse{};
    if (!v || !PulseOf(kind, pulse))
        return;
    if (v->Play(pulse.durationMs, pulse.amplitude)) {
        s.saidUnplayed = false;
        engine::Debug::Log(fmt::format("Haptics: {} ({} ms, amplitude {})", NameOf(kind), pulse.durationMs, pulse.amplitude));
    } else if (!s.saidUnplayed) {
        // Holds until a pulse plays or SwitchOn makes a new vibrator; after that, a lost
        // controller is reported again.
        s.saidUnplayed = true;
        engine::Debug::Log("Haptics: no vibrator, so haptics are not played");
    }
}

} // namespace platform
