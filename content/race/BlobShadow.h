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
    float rideHeight = 2.25f; // of the rider's origin over the ground on its wheels
    float wheelRadius = 1.5f; // of the drawn wheels, centred on the origin's height
    float fadeHeight = 14.0f; // of the wheels over the ground where the shadow is gone
    // The bike's footprint: half its length (wheel to wheel, tyres included) and half a handlebar.
    float halfLength = 3.7f;
    float halfWidth = 1.3f;

    void Start() override;
    void LateUpdate() override;

private:
    engine::MeshRenderer* disc = nullptr;
};

// The disc object, under the rider's root, sized to a bike of the given half length.
engine::GameObject& AddBlobShadow(engine::GameObject& rider, float halfLength);

} // namespace content
