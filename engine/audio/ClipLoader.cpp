/*
 * Start hands the source the future's clip, blocking in get() until it is ready, then plays it
 * unless the source is already playing.
 */
#include "engine/audio/ClipLoader.h"

#include "engine/audio/AudioSource.h"

namespace engine {

void ClipLoader::Start()
{
    if (!source || !clip.valid())
        return;
    source->clip = clip.get();
    if (source->playOnAwake && source->isActiveAndEnabled() && !source->isPlaying())
        source->Play();
}

} // namespace engine
