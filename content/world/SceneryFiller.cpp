#include "content/world/SceneryFiller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace content {

void SceneryFiller::LateUpdate()
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera || chunks.empty())
        return;
    // Along the piece: the renderer's distance to a chunk is never shorter than this.
    const float eyeZ = transform().InverseTransformPoint(camera->transform().position()).z;
    bool filledAhead = false;
    for (auto it = chunks.begin(); it != chunks.end();) {
        const float away = std::max({it->z0 - eyeZ, 0.0f, eyeZ - it->z1});
        const float reach = Reach(*it, camera->farClipPlane);
        const bool inReach = away <= reach;
        if (inReach || (!filledAhead && away <= reach + lead)) {
            filledAhead = filledAhead || !inReach;
            FillSceneryChunk(*it);
            it = chunks.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace content
