#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void AudioListener::OnEnable()
{
    Engine& e = gameObject().engine();
    AudioSystem* audio = e.GetSystem<AudioSystem>();
    if (!audio)
        audio = &e.AddSystem<AudioSystem>(e);
    audio->ListenerEnabled();
}

void AudioListener::OnDisable()
{
    if (AudioSystem* audio = gameObject().engine().GetSystem<AudioSystem>())
        audio->ListenerDisabled();
}

} // namespace engine
