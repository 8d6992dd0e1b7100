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
    // Higher up, the shadow spreads a little and fades.
    float t = engine::Mathf::Clamp01(hit.distance / maxHeight);
    float size = radius * (1.0f + 0.6f * t);
    transform().SetPositionAndRotation(hit.point + hit.normal * lift, Quaternion::FromToRotation(Vector3::up(), hit.normal));
    transform().SetLocalScale({size, 1.0f, size * 1.3f});
    if (disc->material)
        disc->material->color.a = 0.38f * (1.0f - t);
}

engine::GameObject& AddBlobShadow(engine::GameObject& rider, float radius)
{
    // A flat disc of unit radius; the behaviour scales it.
    auto mesh = engine::MeshBuilder::Cylinder(1.0f, 0.02f, 16, engine::Color::black());
    auto material = engine::Material::CreateTransparent(engine::Color(0, 0, 0, 0.38f));
    material->unlit = true;
    auto& shadow = MeshObject("Shadow", mesh, &rider.transform(), {}, material);
    shadow.AddComponent<BlobShadow>().radius = radius;
    return shadow;
}

} // namespace content
