#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioSource;
class Engine;
class Mixer;
class SoundBank;

// The engine's audio: the mixer, the sound bank and, once opened, the SDL audio device.
// Without an open device the mixer is moved on by the frame's real time, so sources still finish.
class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    static AudioSystem& Get();
    // The engine's audio system, created on first use.
    static AudioSystem& Of(Engine& engine);

    // Opens the default device (stereo, 48000 or 44100 Hz, float or 16-bit). When that fails it tries
    // SDL's dummy driver, and when even that fails it stays silent. Never fails; true when a device runs.
    bool OpenDevice();
    void CloseDevice();
    bool deviceOpen() const { return device != 0; }

    Mixer& mixer() { return *mix; }
    SoundBank& sounds();

    // Listeners count themselves in and out; no active listener mutes the mixer.
    void ListenerEnabled();
    void ListenerDisabled();
    int listenerCount() const { return listeners; }

    // Sources count themselves in while enabled, so that their changes reach the mixer each frame.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);

    void AfterLateUpdate() override;

private:
    void UpdateMute();
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    Engine& engine;
    std::unique_ptr<Mixer> mix;
    std::vector<Ref<AudioSource>> sources;
    std::vector<float> scratch;
    std::unique_ptr<SoundBank> bank;
    std::uint32_t device = 0;
    bool sdlAudioInit = false;
    int deviceFormat = 0; // 0 float, 1 s16
    int listeners = 0;
    double framesOwed = 0.0;
};

} // namespace engine
