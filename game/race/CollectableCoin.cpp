#include "game/race/CollectableCoin.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/hud/UI_Manager.h"
#include "game/race/PrefabPlacement.h"

using engine::Vector3;

void CollectableCoin::Awake()
{
    engine::RaycastHit hit;
    const Vector3 down = -transform().up();
    if (engine::Physics::Raycast(transform().position() + Vector3::up() * 2.0f, down, hit, engine::Mathf::Infinity,
                                 engine::LayerMask::DefaultRaycastLayers()) &&
        hit.collider->gameObject().layer == engine::Layer::Ground)
        transform().SetRotation(engine::Quaternion::FromToRotation(Vector3::up(), hit.normal));
}

void CollectableCoin::GetCollected()
{
    InstantiateWithOwnRotation(collectionParticle, transform().position() + Vector3::up() * 4.5f);
    if (engine::Collider* collider = gameObject().GetComponent<engine::Collider>())
        collider->enabled = false;
    UI_Manager::instance->IncreseCoinCount();
    gameObject().SetActive(false);
}
