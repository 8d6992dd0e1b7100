#include "game/race/CollectableCoin.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/hud/UI_Manager.h"
#include "game/race/PrefabPlacement.h"

using engine::Vector3;

void CollectableCoin::Awake()
{
    // The ray starts just above the coin and would meet the coin's own trigger first: what the coin lies
    // on is the first thing below it that is not part of it.
    const Vector3 down = -transform().up();
    const auto hits = engine::Physics::RaycastAll(transform().position() + Vector3::up() * 2.0f, down,
                                                  engine::Mathf::Infinity, engine::LayerMask::DefaultRaycastLayers());
    for (const engine::RaycastHit& hit : hits) {
        if (hit.transform && hit.transform->IsChildOf(transform()))
            continue;
        if (hit.gameObject && hit.gameObject->layer == engine::Layer::Ground)
            transform().SetRotation(engine::Quaternion::FromToRotation(Vector3::up(), hit.normal));
        return;
    }
}

void CollectableCoin::GetCollected()
{
    InstantiateWithOwnRotation(collectionParticle, transform().position() + Vector3::up() * 4.5f);
    if (engine::Collider* collider = gameObject().GetComponent<engine::Collider>())
        collider->enabled = false;
    UI_Manager::instance->IncreseCoinCount();
    gameObject().SetActive(false);
}
