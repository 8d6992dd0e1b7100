/*
 * Finds a scene's roots by scanning the engine's objects for live, parentless ones whose scene()
 * is this, in list order.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    std::vector<GameObject*> roots;
    for (GameObject* go : Engine::CurrentRef().allObjects())
        if (go && go->IsAlive() && !go->transform().parent() && go->scene() == this)
            roots.push_back(go);
    return roots;
}

} // namespace engine
