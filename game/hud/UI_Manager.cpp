#include "game/hud/UI_Manager.h"

#include "engine/core/GameObject.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "game/race/GameManager.h"

engine::Ref<UI_Manager> UI_Manager::instance;

void UI_Manager::Awake()
{
    instance = this;
}

void UI_Manager::Start()
{
    DisableGameplayUi();
    ShowCountDown();
}

void UI_Manager::ShowCountDown()
{
    EnableGameplayUi();
    engine::Tween::DelayedCall(gameObject(), 0.5f, [this] { EnableCountDown(); });
    engine::Tween::DelayedCall(gameObject(), 0.5f + 3.0f, [] { GameManager::instance->StartGame(); });
}

void UI_Manager::EnableCountDown()
{
    // The countdown graphic plays its own animation once shown.
    if (levelStartCountdown)
        levelStartCountdown->SetActive(true);
}

void UI_Manager::DisableCountDown()
{
    if (levelStartCountdown)
        levelStartCountdown->SetActive(false);
}

void UI_Manager::EnableGameplayUi()
{
    DisableCountDown();
    for (const auto& object : gameplayUi)
        if (object)
            object->SetActive(true);
}

void UI_Manager::DisableGameplayUi()
{
    for (const auto& object : gameplayUi)
        if (object)
            object->SetActive(false);
}

void UI_Manager::IncreseCoinCount()
{
    collectedCoins += 1;
}

void UI_Manager::UpdateProgressBar(float val)
{
    progressbarFill->fillAmount = val;
}

// The air-time text, gauge fill and pulse come with the race display.
void UI_Manager::UpdateAirTime(float, float) {}
void UI_Manager::CancelAirTime() {}

// The reward pallet comes with the result screens.
void UI_Manager::EnableRewardPallet() {}

// Plain panels until the result screens come.
void UI_Manager::EnableFailUI()
{
    if (failUI)
        failUI->SetActive(true);
}

void UI_Manager::DisableFailUI()
{
    if (failUI)
        failUI->SetActive(false);
}

void UI_Manager::EnableWinUI()
{
    if (winUI)
        winUI->SetActive(true);
}

void UI_Manager::RespawnButtonPressed()
{
    GameManager::instance->RepawnToLastCheckPoint();
}
