/*
 * Sends the game on to the scene at buildIndex when the component starts.
 */
#include "content/SceneJump.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace content {

void SceneJump::Start() { gameObject().engine().scenes().LoadScene(buildIndex); }

} // namespace content
