#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <future>

namespace engine {

class AudioSource;

// Gives an audio source a clip that is being made on a worker thread while the scene builds, at the
// source's first frame, and starts it as the source would have on enable. Waits there only if the clip
// is still unfinished.
class ClipLoader final : public Behaviour {
public:
    Ref<AudioSource> source;
    std::shared_future<AudioClipPtr> clip;

    void Start() override;
};

} // namespace engine
