#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

// One chest of the daily reward series: its button (child 0), its timer and its countdown.
class ButtonUnlocker final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> button;
    std::int32_t buttonIndex = 0;
    std::uint64_t lastChestOpenTime = 0; // 100 ns ticks of local date and time since the year 1
    float timePassedSinceLastOpen = 0.0f; // seconds still to wait, despite the name
    float chestUnlockTime = 0.0f;         // milliseconds
    engine::Ref<engine::Text> unlockTimeCounter;

    void OnEnable() override;
    void Update() override;

    bool IsReady();
    void OnClicked();
    void ClearButton();

    // "01H 02M 05S": the seconds rounded once, then split, so a minute never shows 60 seconds.
    static std::string CountdownText(float secondsLeft);

private:
    std::string Key() const;
    void StartTimerAt(std::uint64_t ticks);
    void SetClickable(bool clickable);
    bool Clickable() const;
};
