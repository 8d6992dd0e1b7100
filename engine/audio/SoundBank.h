#pragma once
#include "engine/audio/AudioClip.h"

#include <map>
#include <string>

namespace engine {

// The game's sounds, synthesised on first request (no sound files): the same clip object each time.
class SoundBank {
public:
    static constexpr int kFrequency = 44100;

    AudioClipPtr WindNoise();      // seamless loop of filtered noise
    AudioClipPtr AmbientMusic();   // seamless loop: a few bars of a soft chord progression
    AudioClipPtr LandingThud();
    AudioClipPtr CoinPickup();
    AudioClipPtr CountdownBeep();
    AudioClipPtr Whoosh();
    AudioClipPtr ConfettiPop();
    // By name: "Wind", "Music", "Land", "Coin", "Beep", "Whoosh", "Pop"; null for others.
    AudioClipPtr Get(const std::string& name);

    // Builders, uncached.
    static AudioClipPtr MakeWindNoise(float seconds = 4.0f);
    static AudioClipPtr MakeAmbientMusic();
    static AudioClipPtr MakeLandingThud();
    static AudioClipPtr MakeCoinPickup();
    static AudioClipPtr MakeCountdownBeep();
    static AudioClipPtr MakeWhoosh();
    static AudioClipPtr MakeConfettiPop();

private:
    std::map<std::string, AudioClipPtr> cache;
};

} // namespace engine
