/*
 * Keeps the header's divisions valid: the rate is at least 1, the channels are 1 or 2, and five
 * stereo samples are cut to four.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : clipName(std::move(name)), rate(std::max(frequency, 1)), channelCount(std::clamp(channels, 1, 2)),
      pcm(std::move(samples))
{
    // Whole frames only.
    pcm.resize(pcm.size() / static_cast<size_t>(channelCount) * static_cast<size_t>(channelCount));
}

} // namespace engine
