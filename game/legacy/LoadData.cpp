/*
 * Waits, then picks a build index from the LastScene key and loads it. A store without the key is
 * first filled with starting values, so later runs take the resume path.
 */
#include "game/legacy/LoadData.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"

#include <string>

void LoadData::Start()
{
    Invoke("NowPlay", 3.0f, [this] { NowPlay(); });
}

void LoadData::NowPlay() { LoadSavedData(); }

void LoadData::LoadSavedData()
{
    auto& scenes = gameObject().engine().scenes();
    if (PlayerPrefs::HasKey(PrefKeys::LastScene)) {
        const int stored = PlayerPrefs::GetInt(PrefKeys::LastScene);
        // Zero is the starting value written below when no key exists, and it stands for level 1.
        int index = stored == 0 ? 1 : stored;
        // With 5 scenes in the build, 1 to 4 are accepted; a stored 7 falls back to 1.
        if (index < 1 || index >= scenes.sceneCountInBuildSettings()) {
            // A store from another build, or edited by hand: start again at the first level.
            engine::Debug::Log("LastScene " + std::to_string(stored) + " is not a level of this build; opening level 1");
            index = 1;
        }
        sceneIndex = index;
        scenes.LoadScene(index);
        engine::Debug::Log("Key found, Loading level" + std::to_string(stored));
        return;
    }
    PlayerPrefs::SetInt(PrefKeys::LastScene, 0);
    PlayerPrefs::SetInt(PrefKeys::LevelNumber, 1);
    engine::Debug::Log("No key found. Loading first level.");
    // Reads back the 0 just stored, so this gives 1.
    sceneIndex = PlayerPrefs::GetInt(PrefKeys::LastScene) + 1;
    scenes.LoadScene(sceneIndex);
}
