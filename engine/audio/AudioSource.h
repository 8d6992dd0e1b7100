#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

// Plays a clip through the engine's mixer (no position: every source is heard at its volume).
// Disabling the source or deactivating its object stops it; enabling it again plays it again when
// playOnAwake is set.
class AudioSource final : public Component {
public:
    ~AudioSource() override;

    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    float volume() const { return sourceVolume; }
    void SetVolume(float v);
    float pitch() const { return sourcePitch; }
    void SetPitch(float p);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays the clip once over whatever the source plays, at volume × volumeScale.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* System() const;
    float sourceVolume = 1.0f;
    float sourcePitch = 1.0f;
    int voice = 0; // the mixer's voice of Play(), 0 when none
    bool paused = false;
};

} // namespace engine
