#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Image;
} // namespace engine

// The race scene's screens. For now: the start countdown, the coin count of the run, the progress bar
// and the air-time gauge the rider shows and hides.
class UI_Manager final : public engine::Behaviour {
public:
    static engine::Ref<UI_Manager> instance;

    std::vector<engine::Ref<engine::GameObject>> gameplayUi;
    engine::Ref<engine::GameObject> levelStartCountdown;
    engine::Ref<engine::Image> airTimeCounter;
    engine::Ref<engine::Image> progressbarFill;
    engine::Ref<engine::GameObject> failUI;
    engine::Ref<engine::GameObject> winUI;

    std::int32_t collectedCoins = 0;

    void Awake() override;
    void Start() override;

    void ShowCountDown();
    void EnableCountDown();
    void DisableCountDown();
    void EnableGameplayUi();
    void DisableGameplayUi();
    void IncreseCoinCount();
    void UpdateProgressBar(float val);
    void UpdateAirTime(float airTime, float totalAirTime);
    void CancelAirTime();
    void EnableRewardPallet();
    void EnableFailUI();
    void DisableFailUI();
    void EnableWinUI();
    void RespawnButtonPressed();
};
