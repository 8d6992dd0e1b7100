#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

// Plays a clip through the engine's mixer (no position: every source is heard at its volume).
// volume, pitch, loop and mute may change while it plays.
// Disabling the source or deactivating its object stops it; enabling it again plays it again when
// playOnAwake is set.
class AudioSource final : public Component {
public:
    ~AudioSource() override;

    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    float volume = 1.0f; // 0..1; changes reach a playing sound at the end of the frame
    float pitch = 1.0f;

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
    friend class AudioSystem;
    AudioSystem* System() const;
    // Pushes volume, pitch and loop to the playing voice.
    void Sync();
    int voice = 0; // the mixer's voice of Play(), 0 when none
    bool paused = false;
};

} // namespace engine
