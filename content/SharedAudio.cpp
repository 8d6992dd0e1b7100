/*
 * Synthesises each long clip once, on its own thread, and hands every caller the same future.
 */
#include "content/SharedAudio.h"

#include "engine/audio/SoundBank.h"

namespace content {

const std::shared_future<engine::AudioClipPtr>& AmbientMusicClip()
{
    // The first call starts the work and returns without waiting; later calls skip the
    // initialiser.
    static const std::shared_future<engine::AudioClipPtr> clip =
        std::async(std::launch::async, [] { return engine::SoundBank::MakeAmbientMusic(); }).share();
    return clip;
}

const std::shared_future<engine::AudioClipPtr>& WindNoiseClip()
{
    static const std::shared_future<engine::AudioClipPtr> clip =
        std::async(std::launch::async, [] { return engine::SoundBank::MakeWindNoise(); }).share();
    return clip;
}

} // namespace content
