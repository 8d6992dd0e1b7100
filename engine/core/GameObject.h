#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Watched.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Engine;
class Scene;

// The component as a T, or null. A final class can only be matched by its exact type, which is much
// cheaper to test than a dynamic cast; game code looks components up every frame. The game is linked as
// one image, where each type has a single type_info: its address tells, with no name compare on a miss.
template <class T>
T* ComponentAs(Component* c)
{
    if constexpr (std::is_final_v<T>)
        return &typeid(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

// A thing in the world: a name, a layer, a tag, an active flag, a transform and components.
class GameObject final : public Object {
public:
    // Creates an object in the scene being built, or else in the active scene.
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The first active object with that name, or null.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    std::string name;
    Watched<int> layer = 0;
    std::string tag = "Untagged";

    Transform& transform() { return *transformComponent; }
    const Transform& transform() const { return *transformComponent; }
    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    Engine& engine() const { return *owner; }
    // The scene of the root of this object's hierarchy.
    Scene* scene() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const
    {
        for (auto& c : components)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed)
                return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed)
                out.push_back(t);
        return out;
    }

    // Depth first, this object first; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !hierarchyActive)
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (Transform* child : transformComponent->children)
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    // This object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = transformComponent.get(); t; t = t->parent())
            if (auto* found = t->gameObject().GetComponent<T>())
                return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& allComponents() const { return components; }
    // Whether any behaviour is attached: physics asks this for every new contact of a shatter.
    bool hasBehaviours() const { return behaviourCount > 0; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject(Engine& engine, std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !hierarchyActive)
            return;
        for (auto& c : components)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed)
                out.push_back(t);
        for (Transform* child : transformComponent->children)
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    // Recomputes activeInHierarchy here and below, delivering enable/disable calls.
    void RefreshHierarchyActive();

    Engine* owner;
    Scene* ownerScene = nullptr;
    std::unique_ptr<Transform> transformComponent;
    std::vector<std::unique_ptr<Component>> components;
    int behaviourCount = 0;
    bool selfActive = true;
    bool hierarchyActive = true;
    bool destroyQueued = false;
    size_t engineIndex = 0;
};

} // namespace engine
