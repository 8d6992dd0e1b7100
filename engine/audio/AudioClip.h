#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound in memory: float samples in -1..1, interleaved when stereo.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

    const std::string& name() const { return clipName; }
    int frequency() const { return rate; }
    int channels() const { return channelCount; }
    int samples() const { return static_cast<int>(pcm.size()) / channelCount; } // frames
    float length() const { return static_cast<float>(samples()) / static_cast<float>(rate); }
    const std::vector<float>& data() const { return pcm; }
    // One channel's sample of a frame (mono clips answer for both channels).
    float Sample(int frame, int channel) const { return pcm[static_cast<size_t>(frame) * channelCount + (channelCount > 1 ? channel : 0)]; }

private:
    std::string clipName;
    int rate;
    int channelCount;
    std::vector<float> pcm;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
