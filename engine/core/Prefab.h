#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;
class Component;

// A named factory that builds a fresh object tree and returns its root.
class Prefab {
public:
    using Builder = std::function<GameObject&()>;

    Prefab() = default;
    Prefab(std::string name, Builder builder);

    const std::string& name() const { return prefabName; }
    explicit operator bool() const { return static_cast<bool>(build); }
    bool operator==(const Prefab& o) const { return id == o.id; }

private:
    friend GameObject& Instantiate(const Prefab&, const Vector3&, const Quaternion&, Transform*);
    friend GameObject& Instantiate(const Prefab&, Transform*);
    std::string prefabName;
    Builder build;
    std::shared_ptr<int> id;
};

// Builds the prefab's tree at a world pose under the parent; its behaviours wake once the whole tree exists.
GameObject& Instantiate(const Prefab& prefab, const Vector3& position = {}, const Quaternion& rotation = {},
                        Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Transform* parent);

// Destruction takes effect at the end of the frame (or once the delay in scaled time has passed).
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
void DontDestroyOnLoad(GameObject& object);

} // namespace engine
