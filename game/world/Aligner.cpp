/*
 * Gives a prop a random scale, then rests it on what a ray finds. With canAlign set, the prop
 * takes the given normal first and casts along its own down axis, and a miss hands over to a
 * coroutine; otherwise it casts once, sinks and takes a random heading. A hit on something other
 * than ground still sets isAligned but leaves the pose as it was.
 */
#include "game/world/Aligner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

using engine::Quaternion;
using engine::Vector3;

// With scaleMin 1 and scaleMax 2, a tilted prop gets a uniform scale from 1 to 10 and a sunk one
// from 5 to 22; scaledZ then takes z up to 484.
void Aligner::RandomScale()
{
    if (canAlign) {
        const float v = engine::Random::Range(scaleMin, scaleMax * 5.0f);
        transform().SetLocalScale({v, v, v});
        return;
    }
    const float v = engine::Random::Range(scaleMin * 5.0f, scaleMax * 11.0f);
    transform().SetLocalScale({v, v, scaledZ ? v * 22.0f : v});
}

void Aligner::ReAlign(const Vector3& normal)
{
    RandomScale();
    engine::RaycastHit hit;
    if (canAlign) {
        normals = normal;
        transform().SetRotation(Quaternion::FromToRotation(Vector3::up(), normal));
        if (!CastToGround(transform().position() + Vector3::up() * 2.0f, -transform().up(), hit)) {
            StartCoroutine(RetryAlign());
            return;
        }
        if (IsGround(hit))
            transform().SetRotation(Quaternion::FromToRotation(Vector3::up(), hit.normal));
        isAligned = true;
        return;
    }
    if (!CastToGround(transform().position() + transform().up(), -transform().up(), hit))
        return;
    if (IsGround(hit)) {
        // The pivot ends kSinkDepth below the hit: ground at height 3 puts it at -5.
        transform().SetPosition(hit.point - Vector3::up() * kSinkDepth);
        transform().SetEulerAngles({0.0f, engine::Random::Range(-180.0f, 180.0f), 0.0f});
    }
    isAligned = true;
}

engine::Routine Aligner::RetryAlign()
{
    for (int attempt = 0; attempt < kRetries; ++attempt) {
        // The first attempt does not wait, so ten attempts hold nine waits.
        if (attempt > 0)
            co_await engine::Wait(kRetryInterval);
        if (!canAlign)
            continue;
        engine::RaycastHit hit;
        if (CastToGround(transform().position() + transform().up(), -transform().up(), hit)) {
            if (IsGround(hit))
                transform().SetRotation(Quaternion::FromToRotation(Vector3::up(), hit.normal));
            isAligned = true;
        }
    }
}

bool Aligner::CastToGround(const Vector3& origin, const Vector3& direction, engine::RaycastHit& hit) const
{
    // A prop with colliders of its own would otherwise stand on itself.
    const auto hits = engine::Physics::RaycastAll(origin, direction, engine::Mathf::Infinity,
                                                  engine::LayerMask::DefaultRaycastLayers());
    // The first hit outside the prop is the answer, so this relies on the hits coming in order
    // along the ray.
    for (const engine::RaycastHit& h : hits) {
        if (h.transform && h.transform->IsChildOf(transform()))
            continue;
        hit = h;
        return true;
    }
    return false;
}

bool Aligner::IsGround(const engine::RaycastHit& hit)
{
    return hit.gameObject && hit.gameObject->layer == engine::Layer::Ground;
}
