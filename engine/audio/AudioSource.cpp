/*
 * Drives one main mixer voice per source, known by an id that Play stores and Stop clears. The id
 * may outlive the sound, since the mixer drops a finished voice by itself and ignores calls for an
 * id it no longer has. Enabling registers the source with the audio system, whose frame pass then
 * calls Sync to push changed settings.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

AudioSource::~AudioSource()
{
    // GetSystem does not create an audio system, unlike System(), so destroying a source does not
    // bring one into being.
    if (voice != 0)
        if (AudioSystem* audio = gameObject().engine().GetSystem<AudioSystem>())
            audio->mixer().Stop(voice);
}

AudioSystem* AudioSource::System() const
{
    AudioSystem* audio = &AudioSystem::Of(gameObject().engine());
    return audio;
}

void AudioSource::Play()
{
    if (!isActiveAndEnabled())
        return;
    Mixer& mix = System()->mixer();
    // The old voice stops first: its id is about to be overwritten.
    if (voice != 0)
        mix.Stop(voice);
    voice = clip ? mix.Play(clip, mute ? 0.0f : volume, pitch, loop) : 0;
    paused = false;
}

void AudioSource::Stop()
{
    if (voice != 0)
        System()->mixer().Stop(voice);
    voice = 0;
    paused = false;
}

void AudioSource::Pause()
{
    if (voice != 0 && !paused) {
        System()->mixer().SetPaused(voice, true);
        paused = true;
    }
}

void AudioSource::UnPause()
{
    if (voice != 0 && paused) {
        System()->mixer().SetPaused(voice, false);
        paused = false;
    }
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale)
{
    if (!oneShot || !isActiveAndEnabled())
        return;
    // The id is not kept, so Stop, Pause and Sync do not reach a one-shot.
    System()->mixer().Play(oneShot, mute ? 0.0f : volume * volumeScale, pitch, false);
}

bool AudioSource::isPlaying() const
{
    // The mixer is asked as well because voice stays set after a sound ends by itself.
    return voice != 0 && !paused && System()->mixer().IsPlaying(voice);
}

float AudioSource::time() const { return voice != 0 ? System()->mixer().Time(voice) : 0.0f; }

void AudioSource::Sync()
{
    if (voice == 0)
        return;
    Mixer& mix = System()->mixer();
    mix.SetVolume(voice, mute ? 0.0f : volume);
    mix.SetPitch(voice, pitch);
    mix.SetLoop(voice, loop);
}

void AudioSource::OnEnable()
{
    System()->Register(*this);
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable()
{
    Stop();
    if (AudioSystem* audio = gameObject().engine().GetSystem<AudioSystem>())
        audio->Unregister(*this);
}

} // namespace engine
