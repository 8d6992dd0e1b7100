/*
 * Opens build index 1 directly, without reading saved progress.
 */
#include "game/legacy/LevelLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

void LevelLoader::StartLevel() { gameObject().engine().scenes().LoadScene(1); }
