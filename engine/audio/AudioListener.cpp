/*
 * Counts the listener in on enable, creating the audio system if there is none, and out on
 * disable, where none is created.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void AudioListener::OnEnable()
{
    AudioSystem* audio = &AudioSystem::Of(gameObject().engine());
    audio->ListenerEnabled();
}

void AudioListener::OnDisable()
{
    if (AudioSystem* audio = gameObject().engine().GetSystem<AudioSystem>())
        audio->ListenerDisabled();
}

} // namespace engine
