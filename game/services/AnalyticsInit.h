#pragma once
#include "engine/core/Behaviour.h"

#include <atomic>
#include <memory>
#include <string>

// Starts analytics when the game starts with a network: the service's dependency check finishes on a
// worker thread, which only records the outcome; the frame picks it up and goes on on the main thread.
// Kept across scene loads.
class AnalyticsInit final : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void Update() override;

    void initAnalytics(std::string appversion);
    void initAnalyticsAlready();
    void GameOpen();

private:
    // Shared with the worker thread, which may finish after this object is gone.
    struct CheckResult {
        std::atomic<bool> done{false};
        std::atomic<int> status{0};
    };
    std::shared_ptr<CheckResult> check;
    std::string appVersion;
};
