#pragma once
#include "engine/core/Object.h"

#include <string>

namespace engine {

class GameObject;
class Transform;
class Component;

// `enabled` reads and assigns like a plain bool; assigning runs the enable/disable calls.
class EnabledFlag {
public:
    explicit EnabledFlag(Component* owner) : owner(owner) {}
    EnabledFlag(const EnabledFlag&) = delete;
    EnabledFlag& operator=(bool value);
    EnabledFlag& operator=(const EnabledFlag& other) { return *this = static_cast<bool>(other); }
    operator bool() const { return value; }

private:
    friend class Component;
    Component* owner;
    bool value = true;
};

// Something attached to a game object. The engine calls the lifecycle hooks; behaviours add the frame calls.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    const std::string& name() const;

    EnabledFlag enabled{this};
    bool isActiveAndEnabled() const;
    bool awoken() const { return awakeDone; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The object's hierarchy changed above this component.
    virtual void OnTransformParentChanged() {}

protected:
    friend class GameObject;
    friend class Engine;
    friend class EnabledFlag;
    // The object or the component started or stopped counting as active and enabled.
    void SetEnabledState(bool on);

private:
    GameObject* owner = nullptr;
    bool awakeDone = false;
    bool enableCalled = false; // OnEnable delivered and no OnDisable since
    bool destroyed = false;
};

} // namespace engine
