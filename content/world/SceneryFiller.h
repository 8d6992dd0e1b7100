#pragma once
#include "content/world/PlanetScenery.h"
#include "engine/core/Behaviour.h"

#include <vector>

namespace content {

// Stamps a track piece's scenery into its meshes as the camera comes near. Built whole, the props of every
// piece would sit in memory from the load on, though only the chunks ahead are ever in view.
class SceneryFiller final : public engine::Behaviour {
public:
    std::vector<SceneryChunk> chunks; // the piece's chunks whose props wait
    // A chunk without a cull distance is drawn out to the far plane, and at the corners of the view a
    // little beyond it: it is in reach this many far-plane distances away.
    float farReach = 1.5f;
    // Chunks ahead of the camera this far beyond their reach are filled ahead of need, one a frame; those
    // within it at once.
    float lead = 800.0f;

    // How far along the track the chunk can be seen from.
    float Reach(const SceneryChunk& chunk, float farClipPlane) const
    {
        return chunk.cullDistance > 0.0f ? chunk.cullDistance : farReach * farClipPlane;
    }

    void LateUpdate() override;

private:
    // The chunks come in order along the piece: a frame looks only at those near the eye. Worked out again
    // whenever the list is given anew.
    const SceneryChunk* knownData = nullptr;
    size_t knownSize = 0;
    bool inOrder = false;
    float longestChunk = 0.0f, farthestCull = 0.0f;
    void Survey();
};

} // namespace content
