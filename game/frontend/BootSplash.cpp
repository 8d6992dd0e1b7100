/*
 * Polls the listed services every frame and requests the menu scene a single time, once no
 * assigned service is still waiting to start.
 */
#include "game/frontend/BootSplash.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

void BootSplash::Update()
{
    if (asked)
        return;
    for (auto& service : services)
        if (service && !service->started())
            return;
    asked = true;
    engine::Debug::Log("Services started: opening the main menu");
    gameObject().engine().scenes().LoadSceneAsync(menuBuildIndex);
}
