/*
 * Keeps a list of voices, each a position in a clip, and resamples and sums them. Render and
 * Advance share Mix, so a voice moves and ends alike with or without output. Calls that touch the
 * list take the lock, and Mix expects it held, as the mutex is not recursive; the mute flag is
 * atomic and needs no lock. Callers hold ids, not voices, so a call for a finished voice finds
 * nothing to change.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

Mixer::Mixer(int outputFrequency) : frequency(std::max(outputFrequency, 8000)) {}

void Mixer::SetOutputFrequency(int hz)
{
    std::lock_guard guard(lock);
    frequency = std::max(hz, 8000);
}

int Mixer::Play(const AudioClipPtr& clip, float volume, float pitch, bool loop)
{
    std::lock_guard guard(lock);
    int id = nextId++;
    if (nextId <= 0)
        nextId = 1;
    // A null or empty clip gets an id but no voice, so IsPlaying is false at once and Mix does not
    // meet a length of 0.
    if (clip && clip->samples() > 0)
        voices.push_back({id, clip, 0.0, volume, pitch, loop, false});
    return id;
}

void Mixer::Stop(int voice)
{
    std::lock_guard guard(lock);
    voices.erase(std::remove_if(voices.begin(), voices.end(), [voice](const Voice& v) { return v.id == voice; }),
                 voices.end());
}

void Mixer::SetPaused(int voice, bool paused) { SetField(voice, &Voice::paused, paused); }
void Mixer::SetVolume(int voice, float volume) { SetField(voice, &Voice::volume, volume); }
void Mixer::SetPitch(int voice, float pitch) { SetField(voice, &Voice::pitch, pitch); }
void Mixer::SetLoop(int voice, bool loop) { SetField(voice, &Voice::loop, loop); }

bool Mixer::IsPlaying(int voice) const
{
    std::lock_guard guard(lock);
    for (const Voice& v : voices)
        if (v.id == voice)
            return !v.paused;
    return false;
}

float Mixer::Time(int voice) const
{
    std::lock_guard guard(lock);
    // Dividing by the clip's own rate gives seconds of the clip, whatever the pitch: frame 12000
    // at 24000 Hz is 0.5.
    for (const Voice& v : voices)
        if (v.id == voice)
            return static_cast<float>(v.position / v.clip->frequency());
    return 0.0f;
}

void Mixer::StopAll()
{
    std::lock_guard guard(lock);
    voices.clear();
}

int Mixer::voiceCount() const
{
    std::lock_guard guard(lock);
    return static_cast<int>(voices.size());
}

void Mixer::SetMuted(bool muted) { isMuted.store(muted); }

void Mixer::Mix(float* out, int frames)
{
    for (Voice& v : voices) {
        if (v.paused)
            continue;
        const AudioClip& clip = *v.clip;
        const int length = clip.samples();
        // Clip frames per output frame: a 24000 Hz clip on a 48000 Hz output at pitch 2 steps by
        // 1. The floor of 0.01 keeps a zero or negative pitch creeping forward.
        const double step = static_cast<double>(clip.frequency()) / frequency * std::max(v.pitch, 0.01f);
        const float gain = std::max(v.volume, 0.0f) * masterVolume;
        if (!out) {
            v.position += step * frames;
            if (v.loop && v.position >= length)
                v.position = std::fmod(v.position, static_cast<double>(length));
            continue;
        }
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.loop)
                    break;
                // fmod keeps the part past the end, so the loop stays in time: 100.25 in a clip of
                // 100 frames becomes 0.25.
                v.position = std::fmod(v.position, static_cast<double>(length));
            }
            {
                int i0 = static_cast<int>(v.position);
                // After the last frame comes the first in a loop, else the last again, so no read
                // passes the end.
                int i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : i0);
                auto t = static_cast<float>(v.position - i0);
                float l = clip.Sample(i0, 0) + (clip.Sample(i1, 0) - clip.Sample(i0, 0)) * t;
                float r = clip.Sample(i0, 1) + (clip.Sample(i1, 1) - clip.Sample(i0, 1)) * t;
                out[2 * f] += l * gain;
                out[2 * f + 1] += r * gain;
            }
            v.position += step;
        }
    }
    // Finished voices go only now, since erasing inside the loop above would upset its iteration.
    voices.erase(std::remove_if(voices.begin(), voices.end(),
                                [](const Voice& v) { return !v.loop && v.position >= v.clip->samples(); }),
                 voices.end());
}

void Mixer::Render(float* out, int frames)
{
    if (frames <= 0)
        return;
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * 2);
    std::lock_guard guard(lock);
    Mix(out, frames);
    // The mixing is done even when muted, because it is what moves the voices on.
    if (isMuted.load()) {
        std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * 2);
        return;
    }
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Advance(int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard guard(lock);
    Mix(nullptr, frames);
}

} // namespace engine
