/*
 * Keeps what the game hands over at set-up and at the prompt, so that a test can play both the
 * sender and the player: it delivers notifications, opens them by id and answers the prompt.
 */
#pragma once
#include "platform/PushService.h"

#include <functional>
#include <vector>

namespace platform {

// Push for tests: records the set-up and keeps the prompt's handler until the test answers.
class ScriptedPush final : public PushService {
public:
    bool initialized = false;
    PushSetup setup;
    PushInFocusDisplay inFocus = PushInFocusDisplay::InAppAlert;
    int prompts = 0;
    std::vector<PushNotification> received;

    void Initialize(const PushSetup& s) override
    {
        initialized = true;
        setup = s;
    }
    void SetInFocusDisplaying(PushInFocusDisplay display) override { inFocus = display; }
    void PromptForPushNotifications(std::function<void(bool)> onAnswered) override
    {
        ++prompts;
        // Only the latest handler is kept; a second prompt replaces one still unanswered.
        answer = std::move(onAnswered);
    }
    void Receive(const PushNotification& n) override { received.push_back(n); }
    void Open(const std::string& id) override
    {
        // An id that was never received opens nothing, and one received twice is reported twice.
        for (auto& n : received)
            if (n.id == id && setup.onNotificationOpened)
                setup.onNotificationOpened(PushOpenedResult{n, ""});
    }
    // The player answers the prompt.
    void Answer(bool accepted)
    {
        if (answer)
            answer(accepted);
    }

private:
    std::function<void(bool)> answer;
};

} // namespace platform
