#pragma once
#include "engine/audio/AudioClip.h"

#include <future>

namespace content {

// Long clips synthesised once per run on worker threads and shared by every scene that plays them: the
// menu and each race (re)load would otherwise make them again.
const std::shared_future<engine::AudioClipPtr>& AmbientMusicClip();
const std::shared_future<engine::AudioClipPtr>& WindNoiseClip();

} // namespace content
