/*
 * Replaces a block with a grid of physical fragments and then destroys it. The fragments take the
 * block's layer and material, share one cube mesh, and are each pushed by an explosion force
 * centred on the block's position and scheduled for removal after smallCubesLife.
 */
#include "game/world/ExplodeCube.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using engine::Vector3;

namespace {

engine::MeshPtr FragmentMesh()
{
    // Built on the first call and shared from then on, so a burst of fragments does not build a
    // mesh apiece.
    static const engine::MeshPtr mesh = engine::MeshBuilder::Box({1, 1, 1});
    return mesh;
}

// Fragments start a hair apart: face-to-face cubes would make thousands of contacts in the first step.
constexpr float kFragmentColliderSize = 0.96f;

} // namespace

void ExplodeCube::Main()
{
    engine::GameObject& block = gameObject();
    const Vector3 blockPosition = transform().position();
    const Vector3 blockScale = transform().localScale();
    const float n = static_cast<float>(cubesPerAxis);
    // cubesPerAxis must be at least 1, since it divides the scale here. The fragment count is its
    // cube: the default 8 gives 512.
    const Vector3 s = blockScale / n;
    auto* renderer = block.GetComponent<engine::MeshRenderer>();
    // A block without a renderer passes a null material to its fragments.
    const engine::MaterialPtr material = renderer ? renderer->material : nullptr;
    engine::Engine& engine = block.engine();

    for (std::int32_t x = 0; x < cubesPerAxis; ++x)
        for (std::int32_t y = 0; y < cubesPerAxis; ++y)
            for (std::int32_t z = 0; z < cubesPerAxis; ++z) {
                const Vector3 index(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
                engine::GameObject& fragment = engine.CreateGameObject("Fragment");
                fragment.layer = block.layer;
                fragment.transform().SetLocalScale(s);
                fragment.transform().SetPosition(blockPosition - blockScale * 0.25f + s * 0.25f +
                                                 Vector3::Scale(index, s));
                fragment.AddComponent<engine::MeshFilter>(FragmentMesh());
                fragment.AddComponent<engine::MeshRenderer>(material);
                // The body before its collider: when the fragment goes, the body leaves the world
                // first and takes its collider along, instead of being rebuilt without it.
                auto& body = fragment.AddComponent<engine::Rigidbody>();
                // The size is in the fragment's own scale: a block edge of 4 with 8 cubes gives
                // fragments of 0.5 and colliders of 0.48.
                fragment.AddComponent<engine::BoxCollider>().size =
                    Vector3(kFragmentColliderSize, kFragmentColliderSize, kFragmentColliderSize);
                // The fragment must already be placed, because the push depends on where it stands
                // relative to blockPosition.
                body.AddExplosionForce(force, blockPosition, radius);
                engine.Destroy(fragment, smallCubesLife);
            }
    // The block goes last, as each pass of the loop still reads its layer.
    engine.Destroy(block);
}
