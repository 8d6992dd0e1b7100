/*
 * Configures the push service first and then asks the player for permission. Both callbacks hold a
 * Ref to this behaviour, so an answer that arrives after it is gone is dropped instead of reaching
 * a dead object.
 */
#include "game/services/PushInitialize.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/services/ServiceSettings.h"
#include "platform/PushService.h"
#include "platform/Services.h"

void PushInitialize::Start()
{
    platform::PushService& push = platform::Services::Of(gameObject().engine()).push();
    // The service may answer after this scene is gone.
    engine::Ref<PushInitialize> self = this;

    platform::PushSetup setup;
    setup.appId = ServiceSettings::Get(ServiceSettings::PushAppId);
    setup.onNotificationOpened = [self](const platform::PushOpenedResult& result) {
        if (PushInitialize* p = self.get())
            p->OnNotificationOpened(result);
    };
    // With the automatic prompt off, the explicit PromptForPushNotifications call below does the
    // asking, and its answer reaches OnPushPromptAnswered.
    setup.autoPrompt = false;
    setup.inAppLaunchUrl = false;
    push.Initialize(setup);
    push.SetInFocusDisplaying(platform::PushInFocusDisplay::Notification);
    push.PromptForPushNotifications([self](bool accepted) {
        if (PushInitialize* p = self.get())
            p->OnPushPromptAnswered(accepted);
    });
}

void PushInitialize::OnNotificationOpened(const platform::PushOpenedResult&) {}

void PushInitialize::OnPushPromptAnswered(bool) {}
