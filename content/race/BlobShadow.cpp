#include "content/race/BlobShadow.h"

#include "content/race/SceneKit.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace content {

using engine::Quaternion;
using engine::Vector3;

void BlobShadow::Start() { disc = gameObject().GetComponent<engine::MeshRenderer>(); }

void BlobShadow::LateUpdate()
{
    // Nobody sees it without graphics: save the ray.
    if (!disc || !engine::Renderer::Get().graphicsReady())
        return;
    engine::Transform* rider = transform().parent();
    if (!rider)
        return;
    engine::RaycastHit hit;
    const Vector3 from = rider->position() + Vector3::up() * 2.0f;
    if (!engine::Physics::Raycast(from, Vector3::down(), hit, maxHeight, groundLayer)) {
        disc->enabled = false;
        return;
    }
    disc->enabled = true;
    // Off the ground the shadow fades fast and spreads a little: a rider hanging over the track reads as
    // in the air, not as a bike beside a dark patch.
    float gap = std::max(0.0f, hit.distance - 2.0f - rideHeight);
    float t = engine::Mathf::Clamp01(gap / fadeHeight);
    float size = 1.0f + 0.25f * t;
    // Under the bike and turned with it: the disc lies on the ground, its long axis along the heading.
    Vector3 forward = Vector3::ProjectOnPlane(rider->forward(), hit.normal);
    Quaternion onGround = forward.sqrMagnitude() > 1e-6f ? Quaternion::LookRotation(forward, hit.normal)
                                                          : Quaternion::FromToRotation(Vector3::up(), hit.normal);
    // The drawn wheels ride a little over the physics ground: the disc sits at their tyres, never below.
    float underTyres = engine::Mathf::Clamp(hit.distance - 2.0f - wheelRadius, 0.0f, rideHeight - wheelRadius);
    transform().SetPositionAndRotation(hit.point + hit.normal * (lift + underTyres), onGround);
    // Local scale is in the rider's frame, which only turns about its up axis (rotation is frozen).
    transform().SetLocalScale({halfWidth * size, 1.0f, halfLength * size});
    if (disc->material)
        disc->material->color.a = 0.42f * (1.0f - t) * (1.0f - t);
}

engine::GameObject& AddBlobShadow(engine::GameObject& rider, float halfLength)
{
    // A flat disc of unit radius; the behaviour scales it.
    auto mesh = engine::MeshBuilder::Cylinder(1.0f, 0.02f, 16, engine::Color::black());
    auto material = engine::Material::CreateTransparent(engine::Color(0, 0, 0, 0.38f));
    material->unlit = true;
    auto& shadow = MeshObject("Shadow", mesh, &rider.transform(), {}, material);
    auto& blob = shadow.AddComponent<BlobShadow>();
    blob.halfLength = halfLength;
    blob.halfWidth = halfLength * 0.36f;
    return shadow;
}

} // namespace content
