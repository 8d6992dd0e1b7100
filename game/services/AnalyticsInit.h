#pragma once
#include "engine/core/Behaviour.h"

#include <memory>
#include <string>

// Starts analytics when the game starts with a network: the service's dependency check finishes on a
// worker thread, which only records the outcome; the frame picks it up and goes on on the main thread.
// In a headless run the outcome is taken up at a fixed game time after the check began, waited for if
// need be, so that the events do not depend on how fast the frames go. Kept across scene loads.
class AnalyticsInit final : public engine::Behaviour {
public:
    // Game seconds from the check's start to its outcome in a headless run.
    static constexpr float kHeadlessCheckSeconds = 0.1f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void initAnalytics(std::string appversion);
    void initAnalyticsAlready();
    void GameOpen();

private:
    // Shared with the worker thread, which may finish after this object is gone.
    struct CheckResult;
    void TakeUpCheck(bool wait);

    std::shared_ptr<CheckResult> check;
    bool onGameClock = false; // the outcome waits for its fixed time
    std::string appVersion;
};
