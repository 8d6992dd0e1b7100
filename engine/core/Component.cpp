/*
 * Turns changes of the enabled flag and of the object's active state into paired OnEnable and
 * OnDisable calls, and queues a behaviour's Start on enabling.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

EnabledFlag& EnabledFlag::operator=(bool v)
{
    if (value == v)
        return *this;
    value = v;
    // Before Awake only the value is stored; WakeComponent reads it afterwards.
    if (owner->awakeDone && !owner->destroyed)
        owner->SetEnabledState(v && owner->gameObject().activeInHierarchy());
    return *this;
}

Component::~Component() = default;

Transform& Component::transform() const { return owner->transform(); }

const std::string& Component::name() const { return owner->name; }

bool Component::isActiveAndEnabled() const { return enabled && owner->activeInHierarchy() && !destroyed; }

void Component::SetEnabledState(bool on)
{
    if (on && !enableCalled) {
        // Set before the hook, so a nested call cannot deliver OnEnable twice.
        enableCalled = true;
        OnEnable();
        if (auto* b = dynamic_cast<Behaviour*>(this); b && !b->started())
            owner->engine().QueueStart(*b);
    } else if (!on && enableCalled) {
        enableCalled = false;
        OnDisable();
    }
}

} // namespace engine
