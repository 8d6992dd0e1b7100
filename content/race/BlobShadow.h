#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"

namespace engine {
class MeshRenderer;
}

namespace content {

// A soft dark disc kept on the ground under a rider: the riders' shadow, cheap enough for phones.
class BlobShadow final : public engine::Behaviour {
public:
    engine::LayerMask groundLayer = engine::LayerMask::GetMask({"Ground"});
    float maxHeight = 60.0f; // above this the shadow is gone
    float lift = 0.15f;      // over the ground, so it never flickers into it
    float radius = 3.5f;

    void Start() override;
    void LateUpdate() override;

private:
    engine::MeshRenderer* disc = nullptr;
};

// The disc object, under the rider's root.
engine::GameObject& AddBlobShadow(engine::GameObject& rider, float radius);

} // namespace content
