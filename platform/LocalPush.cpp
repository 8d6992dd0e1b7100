/*
 * Asks for push permission in an in-game dialog and reports notifications as log lines. One answer
 * serves everyone who asks: PromptForPushNotifications queues handlers while the dialog is open,
 * and Answer stores the choice, removes the dialog and calls them. Initialize keeps the setup
 * whose handler Open calls later, and Receive stores each notification so that Open can find it by
 * id.
 */
#include "platform/LocalPush.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/OverlayKit.h"
#include "platform/Secrets.h"

#include <algorithm>

namespace platform {

using engine::Color;

bool LocalPush::IsWellFormedAppId(const std::string& id)
{
    if (id.size() != 36)
        return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23, and 32 digits
        // with 4 dashes make the 36 characters.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

void LocalPush::Initialize(const PushSetup& s)
{
    setup = s;
    initialized = true;
    // A malformed identifier is only warned about; the set-up goes on.
    if (!IsWellFormedAppId(s.appId))
        engine::Debug::LogWarning("Push: the app identifier " + MaskSecret(s.appId) + " is not a UUID");
    engine::Debug::Log("Push: set up for app " + MaskSecret(s.appId));
    // The empty handler is queued like any other, and Answer skips it.
    if (s.autoPrompt)
        PromptForPushNotifications({});
}

void LocalPush::SetInFocusDisplaying(PushInFocusDisplay display) { inFocus = display; }

void LocalPush::PromptForPushNotifications(std::function<void(bool)> onAnswered)
{
    // Once answered, the handler is called before this method returns and no dialog appears.
    if (answer >= 0) {
        if (onAnswered)
            onAnswered(answer == 1);
        return;
    }
    // Queued before the dialog check, so a second request made while the dialog is open shares its
    // answer.
    waiting.push_back(std::move(onAnswered));
    if (prompt)
        return;
    engine::GameObject& root = OverlayKit::Canvas("PushPermissionDialog", 1100);
    OverlayKit::Blocker(root.transform(), Color(0, 0, 0, 0.55f));
    engine::Image& box = OverlayKit::Panel("Box", root.transform(), {0.5f, 0.5f}, {0, 0}, {860, 560}, Color(0.97f, 0.97f, 0.98f));
    box.shape = engine::ImageShape::RoundedRectangle;
    box.cornerRadius = 36;
    engine::Text& title = OverlayKit::Label("Title", box.transform(), "Allow Downhill to send you notifications?", 54,
                                            {0.5f, 0.72f}, {0, 0}, {760, 220});
    title.color = Color(0.1f, 0.1f, 0.12f);
    title.fontStyle = engine::FontStyle::Bold;
    OverlayKit::Button("Allow", box.transform(), "Allow", {0.5f, 0.0f}, {200, 70}, {370, 120}, Color(0.2f, 0.5f, 0.95f),
                       [this] { Answer(true); });
    OverlayKit::Button("DontAllow", box.transform(), "Don't Allow", {0.5f, 0.0f}, {-200, 70}, {370, 120},
                       Color(0.55f, 0.55f, 0.6f), [this] { Answer(false); });
    prompt = &root;
}

void LocalPush::Answer(bool accepted)
{
    // Stored before the handlers run, so one that asks again gets this answer at once and opens no
    // second dialog.
    answer = accepted ? 1 : 0;
    engine::Debug::Log(accepted ? "Push: notifications allowed" : "Push: notifications not allowed");
    if (engine::GameObject* root = prompt.get())
        root->engine().Destroy(*root);
    prompt.Reset();
    // The list is emptied before the calls, so each handler is called once for its request.
    auto handlers = std::move(waiting);
    waiting.clear();
    for (auto& handler : handlers)
        if (handler)
            handler(accepted);
}

void LocalPush::Receive(const PushNotification& notification)
{
    // Kept before the permission check, so Open also finds a notification that was dropped.
    received.push_back(notification);
    if (!initialized || answer != 1) {
        engine::Debug::Log("Push notification dropped (not allowed): " + notification.title);
        return;
    }
    const char* how = inFocus == PushInFocusDisplay::Notification ? "as a system notification"
                      : inFocus == PushInFocusDisplay::InAppAlert ? "as an in-app alert"
                                                                   : "silently";
    engine::Debug::Log("Push notification " + std::string(how) + ": " + notification.title + " - " + notification.body);
}

void LocalPush::Open(const std::string& notificationId)
{
    // With duplicate ids the earliest received wins; an unknown id does nothing.
    auto it = std::find_if(received.begin(), received.end(),
                           [&](const PushNotification& n) { return n.id == notificationId; });
    if (it == received.end())
        return;
    engine::Debug::Log("Push notification opened: " + it->title);
    if (setup.onNotificationOpened)
        setup.onNotificationOpened(PushOpenedResult{*it, ""});
}

} // namespace platform
