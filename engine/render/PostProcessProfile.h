#pragma once
#include "engine/render/Vignette.h"

#include <memory>

namespace engine {

// The effects a post-processing volume applies: for now the vignette.
class PostProcessProfile final {
public:
    // Adds the vignette override (or returns the existing one).
    Vignette& AddVignette();
    // The vignette override, or null when the profile has none.
    Vignette* TryGetVignette() const { return vignette.get(); }

    static std::shared_ptr<PostProcessProfile> Create() { return std::make_shared<PostProcessProfile>(); }

private:
    std::unique_ptr<Vignette> vignette;
};

} // namespace engine
