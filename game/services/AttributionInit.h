#pragma once
#include "engine/core/Behaviour.h"

// Connects the install-attribution service at start and on every return from pause. Kept across loads.
class AttributionInit final : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool pauseStatus) override;

    void AttributionConnect();
};
