#pragma once
#include "engine/core/Behaviour.h"

namespace platform {
struct PushOpenedResult;
}

// Sets up push notifications once before its first frame and asks the player for permission.
class PushInitialize final : public engine::Behaviour {
public:
    void Start() override;

    void OnNotificationOpened(const platform::PushOpenedResult& result);
    void OnPushPromptAnswered(bool accepted);
};
