/*
 * Starts each synthesis on a worker at the first call and hands later callers the same future,
 * which they can wait on for the clip.
 */
#include "content/SharedAudio.h"

#include "engine/audio/SoundBank.h"
#include "engine/core/Worker.h"

namespace content {

const std::shared_future<engine::AudioClipPtr>& AmbientMusicClip()
{
    // Initialised once, even if several threads make the first call together.
    static const std::shared_future<engine::AudioClipPtr> clip =
        engine::Worker::Launch([] { return engine::SoundBank::MakeAmbientMusic(); }).share();
    return clip;
}

const std::shared_future<engine::AudioClipPtr>& WindNoiseClip()
{
    static const std::shared_future<engine::AudioClipPtr> clip =
        engine::Worker::Launch([] { return engine::SoundBank::MakeWindNoise(); }).share();
    return clip;
}

} // namespace content
