#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <array>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

class DailyRewardsManager;
class Main_Menu_Ui_Manager;

namespace content {

// Keeps the menu's informative labels current: the planet's name and number, the rider's name, the lock
// marks on the roster, the chests' claimed marks and the badge on the chest button.
class MenuLabels final : public engine::Behaviour {
public:
    engine::Ref<Main_Menu_Ui_Manager> menu;
    engine::Ref<DailyRewardsManager> chests;
    engine::Ref<engine::Text> planetTitle;
    engine::Ref<engine::Text> planetNumber;
    engine::Ref<engine::Text> lockHint;
    engine::Ref<engine::Text> riderName;
    engine::Ref<engine::Text> priceLabel;
    std::vector<engine::Ref<engine::GameObject>> rosterLocks;    // per character 0..10
    std::vector<engine::Ref<engine::GameObject>> rosterChosen;   // per character 0..10
    std::vector<engine::Ref<engine::GameObject>> chestClaimed;   // per chest 0..5
    engine::Ref<engine::GameObject> chestBadge;

    void Update() override;
};

} // namespace content
