#pragma once
#include <functional>
#include <string>

namespace platform {

struct PushNotification {
    std::string id;
    std::string title;
    std::string body;
    std::string launchUrl;
};

struct PushOpenedResult {
    PushNotification notification;
    std::string actionId;
};

// How a notification that arrives while the game is in front is shown.
enum class PushInFocusDisplay { None, InAppAlert, Notification };

// What the set-up is given before it finishes.
struct PushSetup {
    std::string appId;
    std::function<void(const PushOpenedResult&)> onNotificationOpened;
    bool autoPrompt = true;     // ask for permission on its own at set-up
    bool inAppLaunchUrl = true; // open a notification's link inside the app
};

// The push-notification service. Main thread only.
class PushService {
public:
    virtual ~PushService() = default;
    virtual void Initialize(const PushSetup& setup) = 0;
    virtual void SetInFocusDisplaying(PushInFocusDisplay display) = 0;
    // Asks the player; the answer reaches the handler on the main thread.
    virtual void PromptForPushNotifications(std::function<void(bool accepted)> onAnswered) = 0;
    // A notification arrives from the service.
    virtual void Receive(const PushNotification& notification) = 0;
    // The player opens a notification that arrived.
    virtual void Open(const std::string& notificationId) = 0;
};

} // namespace platform
