/*
 * Stands in for the ad network with plain records, so that a test can script both sides of the
 * exchange. Requests from the game go into one list in the order they come, whatever their format,
 * and the inline methods that record them raise no event. The test then plays the network's part
 * by setting readiness and raising events itself. Start-up is split the same way: asking for it
 * and having it are two separate flags.
 */
#pragma once
#include "platform/AdsNetwork.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The advertising network for tests: it records what the game asks for and raises the events the test
// tells it to, at once, on the caller's (the main) thread.
class ScriptedAdsNetwork final : public AdsNetwork {
public:
    // Filled by position from braces such as {"load", format, id}, so the order of these fields
    // must not change.
    struct Call {
        std::string what; // "load", "show", "create", "showView", "hideView", "background"
        AdFormat format;
        std::string adUnitId;
    };

    std::string sdkKey;
    bool initializeCalled = false;
    bool initialized = false;
    std::vector<Call> calls;

    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    // Leaves initialized false, which lets a test look at the game while start-up is still
    // pending.
    void InitializeSdk() override { initializeCalled = true; }
    bool IsInitialized() const override { return initialized; }
    void LoadAd(AdFormat format, const std::string& id) override { calls.push_back({"load", format, id}); }
    bool IsAdReady(AdFormat format, const std::string& id) override;
    void ShowAd(AdFormat format, const std::string& id) override;
    // The position is dropped, so a test can't check it from the record.
    void CreateView(AdFormat format, const std::string& id, AdViewPosition) override
    {
        calls.push_back({"create", format, id});
    }
    void SetViewBackgroundColor(AdFormat format, const std::string& id, const engine::Color&) override
    {
        calls.push_back({"background", format, id});
    }
    void ShowView(AdFormat format, const std::string& id) override { calls.push_back({"showView", format, id}); }
    void HideView(AdFormat format, const std::string& id) override { calls.push_back({"hideView", format, id}); }

    int Count(const std::string& what, AdFormat format) const;
    void SetReady(AdFormat format, const std::string& id, bool ready);

    // Raise the network's events.
    void FinishInitialization();
    void Loaded(AdFormat format, const std::string& id);
    void LoadFailed(AdFormat format, const std::string& id, AdErrorCode code);
    void DisplayFailed(AdFormat format, const std::string& id, AdErrorCode code);
    void Displayed(AdFormat format, const std::string& id);
    void Clicked(AdFormat format, const std::string& id);
    void Hidden(AdFormat format, const std::string& id);
    void Rewarded(AdFormat format, const std::string& id);
    void RevenuePaid(AdFormat format, const std::string& id);

private:
    std::set<std::pair<AdFormat, std::string>> ready;
};

} // namespace platform
