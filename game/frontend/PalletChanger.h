#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {
class GameObject;
}

// A two-page panel: the pages slide sideways, the tab highlights follow.
class PalletChanger final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> pallet1;
    engine::Ref<engine::GameObject> pallet2;
    engine::Ref<engine::GameObject> selectImage1;
    engine::Ref<engine::GameObject> selectImage2;
    float xPos = 1080.0f; // where the page out of view waits
    bool isInTransition = false;
    std::int32_t onPalletNo = 0;

    void OnButtonPressed();
};
