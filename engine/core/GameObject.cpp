/*
 * Keeps an object's components and active state in step with its place in the hierarchy. Attach
 * takes ownership of a component and passes it to the engine for waking; SetActive changes the
 * object's own flag, and RefreshHierarchyActive carries the result down the tree. Both can run
 * callbacks that come back into this code, so the order of steps matters. The static lookups scan
 * the current engine's object list.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/timing/RoutineScheduler.h"

#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace {

// The component as a behaviour, or null. Whether a type is one is found by a cast once per type and then
// looked up: objects are built and switched off by the thousand while scenes load.
Behaviour* AsBehaviour(Component& c)
{
    // The cast's answer depends on the dynamic type alone, so one result serves each later
    // component of that type.
    static std::unordered_map<const std::type_info*, bool> isBehaviour;
    auto it = isBehaviour.find(&typeid(c));
    if (it == isBehaviour.end())
        it = isBehaviour.emplace(&typeid(c), dynamic_cast<Behaviour*>(&c) != nullptr).first;
    return it->second ? static_cast<Behaviour*>(&c) : nullptr;
}

} // namespace

GameObject::GameObject(Engine& engine, std::string objectName) : name(std::move(objectName)), owner(&engine)
{
    // This transform is kept apart from components and does not go through Attach, so its owner
    // and awake mark are set here.
    transformComponent = std::make_unique<Transform>();
    transformComponent->owner = this;
    transformComponent->awakeDone = true;
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent)
{
    return Engine::CurrentRef().CreateGameObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view objectName)
{
    for (GameObject* go : Engine::CurrentRef().allObjects())
        if (go && !go->destroyQueued && go->hierarchyActive && go->name == objectName)
            return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t)
{
    for (GameObject* go : Engine::CurrentRef().allObjects())
        if (go && !go->destroyQueued && go->hierarchyActive && go->tag == t)
            return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t)
{
    std::vector<GameObject*> out;
    for (GameObject* go : Engine::CurrentRef().allObjects())
        if (go && !go->destroyQueued && go->hierarchyActive && go->tag == t)
            out.push_back(go);
    return out;
}

Scene* GameObject::scene() const
{
    // Only the root's ownerScene is read; a child's own value plays no part.
    const Transform* t = transformComponent.get();
    while (t->parent())
        t = t->parent();
    return t->gameObject().ownerScene;
}

void GameObject::SetActive(bool value)
{
    if (selfActive == value)
        return;
    selfActive = value;
    RefreshHierarchyActive();
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component& c = *component;
    c.owner = this;
    if (AsBehaviour(c))
        ++behaviourCount;
    // Listed before it is woken, so a GetComponent during the wake-up finds it. The reference c
    // stays valid because only the owning pointer moves.
    components.push_back(std::move(component));
    owner->WakeOrDefer(c);
}

void GameObject::RefreshHierarchyActive()
{
    Transform* parent = transformComponent->parent();
    // Under an inactive parent, SetActive(true) gives true && false: the stored state stays false
    // and nothing is delivered.
    bool now = selfActive && (!parent || parent->gameObject().hierarchyActive);
    if (now == hierarchyActive)
        return;
    hierarchyActive = now;
    // Components added during the loop are woken by Attach itself.
    size_t count = components.size();
    // By index, since a component added in a callback can reallocate the vector.
    for (size_t i = 0; i < count; ++i) {
        Component& c = *components[i];
        if (c.destroyed)
            continue;
        if (now) {
            owner->WakeOrDefer(c);
        } else {
            c.SetEnabledState(false);
            if (auto* b = AsBehaviour(c))
                owner->routines().StopAll(*b);
        }
        if (hierarchyActive != now)
            return; // a callback flipped the state again; that call finished the job
    }
    // A copy, because callbacks below may change the child list.
    auto kids = transformComponent->children;
    for (Transform* child : kids)
        child->gameObject().RefreshHierarchyActive();
}

} // namespace engine
