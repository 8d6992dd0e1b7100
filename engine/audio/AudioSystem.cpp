/*
 * Connects the mixer to an SDL audio device, or to the frame clock while no device is open. With a
 * device, SDL calls Callback on its own thread, which pulls frames out of the mixer. On the main
 * thread AfterLateUpdate first lets each registered source sync its settings, then, without a
 * device, advances the mixer by the time passed. The listener count decides whether the mixer is
 * muted. OpenDevice must settle format, scratch buffer and frequency before it unpauses the
 * device, because Callback depends on them.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/OutsideText.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace engine {

namespace {
// At 48000 Hz, 1024 frames are about 21 ms of sound for each callback.
constexpr int kBufferFrames = 1024;
}

AudioSystem::AudioSystem() : AudioSystem(Engine::CurrentRef()) {}

AudioSystem::AudioSystem(Engine& e) : engine(e), mix(std::make_unique<Mixer>(48000))
{
    mix->SetMuted(true); // until a listener is on
}

// Closes the device while the mixer and scratch buffer still exist: Callback may be running on
// SDL's thread until SDL_CloseAudioDevice returns.
AudioSystem::~AudioSystem() { CloseDevice(); }

AudioSystem& AudioSystem::Get() { return Of(Engine::CurrentRef()); }

AudioSystem& AudioSystem::Of(Engine& e)
{
    if (AudioSystem* a = e.GetSystem<AudioSystem>())
        return *a;
    return e.AddSystem<AudioSystem>(e);
}

SoundBank& AudioSystem::sounds()
{
    if (!bank)
        bank = std::make_unique<SoundBank>();
    return *bank;
}

void AudioSystem::Callback(void* self, std::uint8_t* stream, int bytes)
{
    auto* audio = static_cast<AudioSystem*>(self);
    if (audio->deviceFormat == 0) {
        // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
        audio->mix->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
        return;
    }
    // 16-bit device: render in chunks through the scratch buffer.
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    int frames = bytes / static_cast<int>(2 * sizeof(std::int16_t));
    // Counted in frames of two floats. OpenDevice makes room for at least 1024; with a chunk of
    // zero the loop below would not end.
    int chunk = static_cast<int>(audio->scratch.size() / 2);
    while (frames > 0) {
        int n = std::min(frames, chunk);
        audio->mix->Render(audio->scratch.data(), n);
        for (int i = 0; i < n * 2; ++i)
            out[i] = static_cast<std::int16_t>(audio->scratch[static_cast<size_t>(i)] * 32767.0f);
        out += n * 2;
        frames -= n;
    }
}

bool AudioSystem::OpenDevice()
{
    if (device != 0)
        return true;
    auto tryOpen = [this]() -> bool {
        if (!sdlAudioInit) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
                return false;
            sdlAudioInit = true;
        }
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &AudioSystem::Callback;
        want.userdata = this;
        // SDL may change rate and format but not the channel count, so Callback can count on
        // stereo.
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE);
        if (id != 0 && have.format != AUDIO_F32SYS && have.format != AUDIO_S16SYS) {
            // Some other format: let SDL convert from float.
            SDL_CloseAudioDevice(id);
            id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        }
        if (id == 0)
            return false;
        deviceFormat = have.format == AUDIO_S16SYS ? 1 : 0;
        scratch.assign(static_cast<size_t>(std::max<int>(have.samples, kBufferFrames)) * 2, 0.0f);
        mix->SetOutputFrequency(have.freq);
        device = id;
        // A device opens paused. Starting it comes last, once everything Callback reads is in
        // place.
        SDL_PauseAudioDevice(id, 0);
        return true;
    };
    if (tryOpen())
        return true;
    // Copied here because the SDL calls below can replace the error text.
    std::string reason = SDL_GetError();
    // SDL picks its driver when the subsystem starts, so it is shut down for the hint to count in
    // the second attempt.
    if (sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit = false;
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // The one line a player sees about it; the drivers' own complaints stay in the log.
    Debug::Message("No sound device (" + OutsideText::Printable(reason, 200) + "): playing silently");
    if (tryOpen())
        return true;
    if (sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit = false;
    }
    return false;
}

void AudioSystem::CloseDevice()
{
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit = false;
    }
}

void AudioSystem::ListenerEnabled()
{
    ++listeners;
    UpdateMute();
}

void AudioSystem::ListenerDisabled()
{
    // Held at zero, so a surplus disable does not cancel out the next enable.
    listeners = std::max(0, listeners - 1);
    UpdateMute();
}

void AudioSystem::UpdateMute() { mix->SetMuted(listeners == 0); }

void AudioSystem::Register(AudioSource& source)
{
    for (auto& s : sources)
        if (s.get() == &source)
            return;
    sources.emplace_back(&source);
}

void AudioSystem::Unregister(AudioSource& source)
{
    // Entries whose source no longer exists are dropped along with this one.
    sources.erase(std::remove_if(sources.begin(), sources.end(),
                                 [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; }),
                  sources.end());
}

void AudioSystem::AfterLateUpdate()
{
    for (auto& s : sources)
        if (AudioSource* src = s.get())
            src->Sync();
    if (device == 0) {
        // The fraction is carried over: at 144 frames a second and 48000 Hz a frame is worth about
        // 333.33, so 333 are advanced and 0.33 waits for the next.
        framesOwed += static_cast<double>(engine.unscaledDeltaTime()) * mix->outputFrequency();
        auto frames = static_cast<int>(framesOwed);
        framesOwed -= frames;
        mix->Advance(frames);
    }
}

} // namespace engine
