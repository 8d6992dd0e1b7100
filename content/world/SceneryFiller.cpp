#include "content/world/SceneryFiller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <limits>

namespace content {

void SceneryFiller::Survey()
{
    knownData = chunks.data();
    knownSize = chunks.size();
    inOrder = std::is_sorted(chunks.begin(), chunks.end(),
                             [](const SceneryChunk& a, const SceneryChunk& b) { return a.z0 < b.z0; });
    longestChunk = farthestCull = 0.0f;
    for (const SceneryChunk& c : chunks) {
        longestChunk = std::max(longestChunk, c.z1 - c.z0);
        farthestCull = std::max(farthestCull, c.cullDistance);
    }
}

void SceneryFiller::LateUpdate()
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera || chunks.empty())
        return;
    if (chunks.data() != knownData || chunks.size() > knownSize)
        Survey();
    // Along the piece: the renderer's distance to a chunk is never shorter than this.
    const float eyeZ = transform().InverseTransformPoint(camera->transform().position()).z;
    // No chunk starting before `first` ends near enough, none from `stop` on starts near enough.
    auto first = chunks.begin();
    float stopAt = std::numeric_limits<float>::infinity();
    const float most = std::max(farthestCull, farReach * camera->farClipPlane) + lead;
    if (inOrder && most < std::numeric_limits<float>::infinity()) {
        first = std::lower_bound(chunks.begin(), chunks.end(), eyeZ - most - longestChunk,
                                 [](const SceneryChunk& c, float z) { return c.z0 < z; });
        stopAt = eyeZ + most;
    }
    bool filledAhead = false;
    for (auto it = first; it != chunks.end() && !(it->z0 > stopAt);) {
        const float away = std::max({it->z0 - eyeZ, 0.0f, eyeZ - it->z1});
        const float reach = Reach(*it, camera->farClipPlane);
        const bool inReach = away <= reach;
        // Filled ahead of need only where the camera is going: behind it, a chunk out of reach stays so.
        if (inReach || (!filledAhead && it->z1 > eyeZ && away <= reach + lead)) {
            filledAhead = filledAhead || !inReach;
            FillSceneryChunk(*it);
            it = chunks.erase(it);
        } else {
            ++it;
        }
    }
    knownSize = chunks.size();
}

} // namespace content
