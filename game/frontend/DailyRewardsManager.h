#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

class ButtonUnlocker;
class Main_Menu_Ui_Manager;

// The series of six timed chests, claimed one after the other; the sixth claim starts it over.
class DailyRewardsManager final : public engine::Behaviour {
public:
    std::vector<engine::Ref<ButtonUnlocker>> unlockers; // in claim order, six
    engine::Ref<engine::GameObject> palletParent;
    engine::Ref<Main_Menu_Ui_Manager> main_Menu_Ui_Manager;
    std::vector<std::int32_t> rewardAmounts;
    std::int32_t unlockCount = 0;

    void Start() override;

    void CheckUnlock();
    void GiveReward(std::int32_t rewardId);
    void OpenPallet();
    void ClosePallet();

    // The current chest's timer has run out, so GiveReward(unlockCount) would pay.
    bool CurrentChestReady();
};
