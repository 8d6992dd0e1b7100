#pragma once
#include "engine/core/Ref.h"
#include "platform/AdsNetwork.h"

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class Text;
} // namespace engine

namespace platform {

class Reachability;

// The advertising network on this machine. Loads fill after a latency or fail with a named code, as the
// settings say ("ads.fillRate", "ads.loadLatency", "ads.loadErrorCode", "ads.displayFailureRate",
// "ads.displayErrorCode", "ads.adLength", "ads.closeAfter", "ads.revenue", "ads.rewardAmount",
// "ads.initLatency", "ads.seed"; each but the last two also per format, as "ads.rewarded.fillRate").
// The defaults fill every request after a short latency.
// A shown ad is a full-screen overlay above the game: a generated moving picture, a countdown, and a
// close button once the countdown has run out, or "closeAfter" seconds in when that is sooner; a
// rewarded ad grants its reward only when watched to the end, and closed before it grants nothing.
// Banner and MREC are strips at the bottom centre. Everything counts real time, so ads run while the
// game is frozen, and every event is delivered from the frame, on the main thread.
class LocalAdsNetwork final : public AdsNetwork {
public:
    LocalAdsNetwork(engine::Engine& engine, const Reachability& reachability);
    ~LocalAdsNetwork() override;

    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized; }
    void LoadAd(AdFormat format, const std::string& adUnitId) override;
    bool IsAdReady(AdFormat format, const std::string& adUnitId) override;
    void ShowAd(AdFormat format, const std::string& adUnitId) override;
    void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) override;
    void SetViewBackgroundColor(AdFormat format, const std::string& adUnitId, const engine::Color& color) override;
    void ShowView(AdFormat format, const std::string& adUnitId) override;
    void HideView(AdFormat format, const std::string& adUnitId) override;

    // Delivers the events that are due and runs the overlay; the platform calls it once a frame.
    void Pump();

    // The overlay's close button, while it shows one (the autopilot and tests press it).
    bool showingAd() const { return showing != nullptr; }
    engine::GameObject* closeButton() const;
    // The overlay's root while an ad is shown, else null.
    engine::GameObject* overlay() const;
    // The shown ad has run to its end: its countdown is gone (a rewarded ad's reward is on its way).
    bool adFinished() const { return showing && showing->ended; }

    // 16 lowercase hexadecimal digits.
    static bool IsWellFormedAdUnitId(const std::string& id);
    // 86 letters, digits and '-'.
    static bool IsWellFormedSdkKey(const std::string& key);

private:
    struct Unit {
        AdFormat format;
        std::string id;
        bool loading = false;
        bool ready = false;
        // Views
        bool created = false;
        bool visible = false;
        engine::Color background = engine::Color::black();
        engine::Ref<engine::GameObject> strip;
    };
    struct Showing {
        Unit* unit;
        AdInfo info;
        double endsAt;
        double closableAt; // the close button shows from here, or from the end
        bool ended = false; // watched to the end (a rewarded ad's reward is on its way)
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::GameObject> close;
        engine::Ref<engine::Text> countdown;
        std::vector<engine::Ref<engine::GameObject>> shapes;
    };

    double Now() const;
    double Number(AdFormat format, const char* name, double fallback) const;
    AdErrorCode Code(AdFormat format, const char* name, AdErrorCode fallback) const;
    Unit& UnitFor(AdFormat format, const std::string& id);
    AdInfo InfoFor(const Unit& unit) const;
    void Later(double delay, std::function<void()> deliver);
    void FinishLoad(Unit& unit);
    void OpenOverlay(Unit& unit);
    void RunOverlay();
    void CloseOverlay();
    void BuildStrip(Unit& unit);

    engine::Engine& engine;
    const Reachability& reachability;
    std::string sdkKey;
    bool initialized = false;
    bool initializing = false;
    std::mt19937 random;
    std::map<std::pair<AdFormat, std::string>, std::unique_ptr<Unit>> units;
    struct Delivery {
        double due;
        std::function<void()> deliver;
    };
    std::vector<Delivery> pending;
    std::unique_ptr<Showing> showing;
    int shownCount = 0;
    mutable std::set<std::string> warnedCodes; // settings naming no error code, each warned about once
};

} // namespace platform
