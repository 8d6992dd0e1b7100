/*
 * Runs a prefab's builder inside an engine batch, so the new tree is parented and placed before
 * its components wake. Both Instantiate forms share Build and differ only in the placing step. The
 * Destroy functions accept null and pass the rest to the current engine.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Copies share this id and compare equal; two prefabs constructed separately differ even under the
// same name. Default-constructed ones hold a null id and equal each other.
Prefab::Prefab(std::string name, Builder builder)
    : prefabName(std::move(name)), build(std::move(builder)), id(std::make_shared<int>(0))
{
}

namespace {

// Builds the tree inside one wake-up batch; `place` puts the root where it belongs before anything wakes.
template <class Place>
GameObject& Build(const Prefab::Builder& build, Transform* parent, Place&& place)
{
    Engine& e = Engine::CurrentRef();
    // The caller still gets a valid object, but without the requested pose, since place is not
    // run.
    if (!build) {
        Debug::LogError("instantiate of an empty prefab");
        return e.CreateGameObject("Empty Prefab", parent);
    }
    e.BeginBatch();
    GameObject& root = build();
    if (parent)
        root.transform().SetParent(parent, false);
    // Placed after parenting, so the pose is the last word on where the root stands.
    place(root);
    e.EndBatch();
    return root;
}

} // namespace

GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    return Build(prefab.build, parent,
                 [&](GameObject& root) { root.transform().SetPositionAndRotation(position, rotation); });
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent)
{
    return Build(prefab.build, parent, [](GameObject&) {});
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
    // Scene membership is read from the root, so the whole tree has to move together.
    Transform& root = object.transform().root();
    if (&root != &object.transform())
        Debug::LogWarning("DontDestroyOnLoad keeps the whole hierarchy of '" + root.gameObject().name + "'");
    root.gameObject().engine().MoveToPersistentScene(root.gameObject());
}

} // namespace engine
