#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

// The boot scene's splash: opens the main menu as soon as every service of the boot scene has started.
class BootSplash final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Behaviour>> services;
    int menuBuildIndex = 1;

    void Update() override;

private:
    bool asked = false;
};
