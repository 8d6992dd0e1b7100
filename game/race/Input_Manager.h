#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/InputContext.h"
#include "engine/math/Vector.h"

// Turns the race scene's touch actions into the plain state the riders read each frame.
class Input_Manager final : public engine::Behaviour {
public:
    static engine::Ref<Input_Manager> instance;

    bool isTouched = false;
    bool isHold = false;
    engine::Vector2 touchDeltaPos{};
    engine::Vector2 touchPos{}; // screen pixels
    engine::Event<> touchStart;
    engine::Event<> touchEnd;

    void Awake() override;
    void OnTouchInnitiated(const engine::InputContext& context);
    void OnHoldInnitiated(const engine::InputContext& context);
    void OnTouchMove(const engine::InputContext& context);
    void OnTouchPositionMove(const engine::InputContext& context);
};
