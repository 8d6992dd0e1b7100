/*
 * Handles the choice of planet and the passage into its race. Start restores the stored planet,
 * the paging methods move the showcase and pass the new index to the menu, and PlayLevel fades out
 * before it starts LoadSceneOperation, whose completion calls FadeIn. The fading flag covers that
 * whole trip and blocks a second start. The object is kept across scene loads because its tween
 * and the load callback still have work to do in the new scene.
 */
#include "game/frontend/LevelSelector.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "game/frontend/LevelShowCaseManager.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/StoredIndex.h"

#include <fmt/format.h>

engine::Ref<LevelSelector> LevelSelector::instance;

namespace {
constexpr int kPlanets = 10;
constexpr int kFirstRaceScene = 2; // planet p races in build index p + 2
} // namespace

void LevelSelector::Awake()
{
    // The one from the last menu visit has done its work once the race faded in; without this every
    // visit would leave one more behind.
    if (instance && &instance->gameObject() != &gameObject() && !instance->fading)
        gameObject().engine().Destroy(instance->gameObject());
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void LevelSelector::Start()
{
    const int n = PlayerPrefs::GetInt(PrefKeys::AvailablePlanets, PrefKeys::AvailablePlanetsWhenMissing);
    engine::Debug::Log(fmt::format("Available planets - {}", n));
    // The stored number is also the index of the furthest unlocked planet, so the menu opens on
    // that one.
    const int shown = StoredIndex::Clamped(PrefKeys::AvailablePlanets, n, kPlanets);
    selectedLevel = shown;
    if (levelShowCaseManager) {
        // NextLevel and PreviousLevel count from currentLevel, and SetFogColorAndEnv does not
        // change it, so it is set here as well.
        levelShowCaseManager->currentLevel = shown;
        levelShowCaseManager->SetFogColorAndEnv(shown);
    }
    TellMenu();
}

void LevelSelector::TellMenu()
{
    if (auto* menu = gameObject().GetComponent<Main_Menu_Ui_Manager>())
        menu->currentSelectedPlanet = selectedLevel;
}

void LevelSelector::ShowNextLevel()
{
    if (!levelShowCaseManager)
        return;
    selectedLevel = levelShowCaseManager->NextLevel();
    TellMenu();
}

void LevelSelector::ShowPreviousLevel()
{
    if (!levelShowCaseManager)
        return;
    selectedLevel = levelShowCaseManager->PreviousLevel();
    TellMenu();
}

void LevelSelector::SetFade(float alpha)
{
    if (fadeBG)
        fadeBG->color = engine::Color(0.0f, 0.0f, 0.0f, alpha);
}

void LevelSelector::PlayLevel()
{
    if (fading) // the fade covers the screen, but a key press could still ask twice
        return;
    fading = true;
    if (fadeBG)
        fadeBG->gameObject().SetActive(true);
    SetFade(0.0f);
    engine::Tween::Value(gameObject(), 0.0f, 1.0f, 1.0f)
        .SetOnUpdate([this](float a) { SetFade(a); })
        .SetOnComplete([this] {
            // Alpha has reached 1, so the panels disappear behind the black image, and the load
            // starts only after that.
            for (auto* panel : {&levelSelectPanel, &generalSettingPanel, &coinPanel})
                if (*panel)
                    (*panel)->SetActive(false);
            // Planet 3 loads build index 5.
            StartCoroutine(LoadSceneOperation(selectedLevel + kFirstRaceScene));
        });
}

engine::Routine LevelSelector::LoadSceneOperation(std::int32_t levelNo)
{
    auto operation = gameObject().engine().scenes().LoadSceneAsync(levelNo, engine::LoadSceneMode::Single);
    if (!operation) {
        // A build without that planet's race: show the menu again rather than a black screen.
        engine::Debug::LogWarning(fmt::format("There is no race scene at build index {}", levelNo));
        for (auto* panel : {&levelSelectPanel, &generalSettingPanel, &coinPanel})
            if (*panel)
                (*panel)->SetActive(true);
        // Needed on this path too: FadeIn is what clears fading, and PlayLevel ignores presses
        // until then.
        FadeIn();
        co_return;
    }
    engine::Debug::Log("Loading");
    // Captures a Ref and tests it before use, because this object may be gone by the time the load
    // completes.
    operation->completed += [self = engine::Ref<LevelSelector>(this)](engine::AsyncOperation&) {
        engine::Debug::Log("Loading Done");
        if (self)
            self->FadeIn();
    };
    co_await engine::Wait(0.1f);
}

void LevelSelector::FadeIn()
{
    engine::Tween::Value(gameObject(), 1.0f, 0.0f, 1.0f)
        .SetOnUpdate([this](float a) { SetFade(a); })
        .SetOnComplete([this] {
            if (fadeBG)
                fadeBG->gameObject().SetActive(false);
            // Cleared only after the last frame of the fade, since a newer selector's Awake may
            // destroy this one as soon as the flag is false.
            fading = false;
        });
}
