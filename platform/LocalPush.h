#pragma once
#include "engine/core/Ref.h"
#include "platform/PushService.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace platform {

// Push notifications on this machine: the permission prompt is an in-game dialog with two buttons whose
// answer goes to the handler (and is remembered for the run, as a phone remembers it); notifications
// are written to the log.
class LocalPush final : public PushService {
public:
    void Initialize(const PushSetup& setup) override;
    void SetInFocusDisplaying(PushInFocusDisplay display) override;
    void PromptForPushNotifications(std::function<void(bool accepted)> onAnswered) override;
    void Receive(const PushNotification& notification) override;
    void Open(const std::string& notificationId) override;

    // The dialog while it asks, else null.
    engine::GameObject* dialog() const { return prompt.get(); }
    // A UUID: 8-4-4-4-12 lowercase hexadecimal digits.
    static bool IsWellFormedAppId(const std::string& id);

private:
    void Answer(bool accepted);

    PushSetup setup;
    bool initialized = false;
    PushInFocusDisplay inFocus = PushInFocusDisplay::InAppAlert;
    int answer = -1; // -1 not asked yet, else 0 or 1
    std::vector<std::function<void(bool)>> waiting;
    engine::Ref<engine::GameObject> prompt;
    std::vector<PushNotification> received;
};

} // namespace platform
