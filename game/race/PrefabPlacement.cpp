/*
 * Creates one object and moves it into place within a single engine batch.
 */
#include "game/race/PrefabPlacement.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

engine::GameObject& InstantiateWithOwnRotation(const engine::Prefab& prefab, const engine::Vector3& position)
{
    engine::Engine& e = engine::Engine::CurrentRef();
    e.BeginBatch();
    engine::GameObject& object = engine::Instantiate(prefab, nullptr);
    object.transform().SetPosition(position);
    // Must come after SetPosition, or behaviours would wake at the prefab's own position.
    e.EndBatch();
    return object;
}
