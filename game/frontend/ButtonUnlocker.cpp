/*
 * Measures one chest's wait from a stored start tick instead of counting frames. OnEnable reads
 * that tick back or starts a new wait, and Update then recomputes the time left until the button
 * becomes clickable. A new start goes through StartTimerAt, which keeps the field and the stored
 * string equal. ClearButton ends the cycle by deleting the key and disabling the component.
 */
#include "game/frontend/ButtonUnlocker.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/DeviceClock.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

std::string ButtonUnlocker::Key() const { return PrefKeys::Indexed(PrefKeys::LastChestOpenTimePrefix, buttonIndex); }

bool ButtonUnlocker::IsReady()
{
    const std::uint64_t now = DeviceClock::NowTicks();
    if (now < lastChestOpenTime) {
        // The device clock went back past the start: counting from there would wrap round and open the
        // chest at once, so the wait starts again from now.
        engine::Debug::LogWarning(fmt::format("{}: the clock is before the chest's start, its timer starts again", Key()));
        StartTimerAt(now);
    }
    // A tick is 100 ns, so 10000 of them make one millisecond, the unit of chestUnlockTime. With
    // chestUnlockTime 5000 and 20,000,000 ticks gone, elapsedMs is 2000 and remaining is 3.0
    // seconds.
    const std::uint64_t elapsedMs = (now - lastChestOpenTime) / 10000ULL;
    const float remaining = (chestUnlockTime - static_cast<float>(elapsedMs)) / 1000.0f;
    timePassedSinceLastOpen = remaining > 0.0f ? remaining : 0.0f;
    return remaining <= 0.0f;
}

void ButtonUnlocker::StartTimerAt(std::uint64_t ticks)
{
    lastChestOpenTime = ticks;
    PlayerPrefs::SetString(Key(), std::to_string(lastChestOpenTime));
}

void ButtonUnlocker::OnClicked()
{
    StartTimerAt(DeviceClock::NowTicks());
    if (button)
        button->SetActive(false);
}

// Also brings the button back after OnClicked has hidden it. The tint is refreshed only when
// interactable changes, because Update calls this on each frame of the wait.
void ButtonUnlocker::SetClickable(bool clickable)
{
    if (!button)
        return;
    button->SetActive(true);
    if (auto* b = button->GetComponent<engine::Button>(); b && b->interactable != clickable) {
        b->interactable = clickable;
        b->RefreshTint();
    }
}

bool ButtonUnlocker::Clickable() const
{
    if (!button)
        return false;
    auto* b = button->GetComponent<engine::Button>();
    return b && b->interactable;
}

void ButtonUnlocker::OnEnable()
{
    if (transform().childCount() > 0)
        button = &transform().GetChild(0)->gameObject();
    const std::string key = Key();
    if (PlayerPrefs::HasKey(key)) {
        engine::Debug::Log("Started Old");
        const std::string stored = PlayerPrefs::GetString(key);
        std::uint64_t ticks = 0;
        // The whole string has to parse: "12x" stops before the end and a number too big for 64
        // bits sets error, and either one restarts the wait.
        const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), ticks);
        if (error != std::errc() || end != stored.data() + stored.size() || stored.empty()) {
            engine::Debug::LogWarning(fmt::format("{} holds '{}', not a tick count: its timer starts again", key,
                                                  stored.substr(0, 40)));
            OnClicked();
            return;
        }
        lastChestOpenTime = ticks;
        SetClickable(IsReady());
    } else {
        engine::Debug::Log("Started Fresh");
        OnClicked();
    }
}

void ButtonUnlocker::Update()
{
    if (Clickable()) {
        if (unlockTimeCounter)
            unlockTimeCounter->gameObject().SetActive(false);
        return;
    }
    SetClickable(IsReady());
    if (unlockTimeCounter) {
        unlockTimeCounter->gameObject().SetActive(true);
        unlockTimeCounter->SetText(CountdownText(timePassedSinceLastOpen));
    }
}

void ButtonUnlocker::ClearButton()
{
    if (button)
        button->SetActive(false);
    lastChestOpenTime = 0;
    timePassedSinceLastOpen = 1.0f;
    PlayerPrefs::DeleteKey(Key());
    enabled = false;
}

std::string ButtonUnlocker::CountdownText(float secondsLeft)
{
    // 3725.4 rounds to 3725 and gives "01H 02M 05S"; 59.6 rounds to 60 and gives "00H 01M 00S".
    const long long total = std::llround(std::max(0.0f, secondsLeft));
    const long long h = total / 3600, m = total % 3600 / 60, s = total % 60;
    return fmt::format("{:02}H {:02}M {:02}S", h, m, s);
}
