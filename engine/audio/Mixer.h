#pragma once
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// Sums the playing voices into stereo float frames. The main thread starts and changes voices, the
// audio device's thread renders; one lock guards both for the short time either takes.
class Mixer {
public:
    explicit Mixer(int outputFrequency = 48000);

    int outputFrequency() const { return frequency; }
    void SetOutputFrequency(int hz);

    // Returns the voice id (never 0).
    int Play(const AudioClipPtr& clip, float volume, float pitch, bool loop);
    void Stop(int voice);
    void SetPaused(int voice, bool paused);
    void SetVolume(int voice, float volume);
    void SetPitch(int voice, float pitch);
    void SetLoop(int voice, bool loop);
    bool IsPlaying(int voice) const;
    float Time(int voice) const; // seconds into its clip
    void StopAll();
    int voiceCount() const;

    // Nothing is heard while muted (voices still advance).
    void SetMuted(bool muted);
    bool muted() const { return isMuted.load(); }
    float masterVolume = 1.0f;

    // Writes frames × 2 floats (left, right), clamped to -1..1.
    void Render(float* out, int frames);
    // Moves every voice on as if frames were rendered, producing nothing (no device).
    void Advance(int frames);

private:
    struct Voice {
        int id;
        AudioClipPtr clip;
        double position; // clip frames
        float volume;
        float pitch;
        bool loop;
        bool paused;
    };
    void Mix(float* out, int frames);
    // Sets one field of a playing voice under the lock; an ended voice is left alone.
    template <class T>
    void SetField(int voice, T Voice::*field, T value)
    {
        std::lock_guard guard(lock);
        for (Voice& v : voices)
            if (v.id == voice)
                v.*field = value;
    }

    mutable std::mutex lock;
    std::vector<Voice> voices;
    std::atomic<bool> isMuted{false};
    int frequency;
    int nextId = 1;
};

} // namespace engine
