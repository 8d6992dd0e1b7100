#include "engine/core/Prefab.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace engine {

Prefab::Prefab(std::string name, Builder builder)
    : prefabName(std::move(name)), build(std::move(builder)), id(std::make_shared<int>(0))
{
}

GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    Engine& e = Engine::CurrentRef();
    if (!prefab) {
        Debug::LogError("instantiate of an empty prefab");
        return e.CreateGameObject("Empty Prefab", parent);
    }
    e.BeginBatch();
    GameObject& root = prefab.build();
    if (parent)
        root.transform().SetParent(parent, false);
    root.transform().SetPositionAndRotation(position, rotation);
    e.EndBatch();
    return root;
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent)
{
    Engine& e = Engine::CurrentRef();
    if (!prefab) {
        Debug::LogError("instantiate of an empty prefab");
        return e.CreateGameObject("Empty Prefab", parent);
    }
    e.BeginBatch();
    GameObject& root = prefab.build();
    if (parent)
        root.transform().SetParent(parent, false);
    e.EndBatch();
    return root;
}

void Destroy(GameObject* object, float delay)
{
    if (object)
        Engine::CurrentRef().Destroy(*object, delay);
}

void Destroy(Component* component, float delay)
{
    if (component)
        Engine::CurrentRef().Destroy(*component, delay);
}

void DontDestroyOnLoad(GameObject& object)
{
    Transform& root = object.transform().root();
    if (&root != &object.transform())
        Debug::LogWarning("DontDestroyOnLoad keeps the whole hierarchy of '" + root.gameObject().name + "'");
    root.gameObject().engine().MoveToPersistentScene(root.gameObject());
}

} // namespace engine
