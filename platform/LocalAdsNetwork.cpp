/*
 * Simulates an ad network with a table of ad units, a queue of delayed events and one full-screen
 * overlay. Requests change a unit's flags and queue their outcome through Later; Pump, run once a
 * frame, delivers what is due and then advances the overlay. A full-screen ad goes from LoadAd
 * through FinishLoad to ShowAd, which uses it up, and ends in CloseOverlay. A view goes from
 * CreateView through FinishLoad to ShowView and stays loaded when hidden. Without calls to Pump no
 * event arrives and the countdown stands still.
 */
#include "platform/LocalAdsNetwork.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/OutsideText.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "platform/OverlayKit.h"
#include "platform/Reachability.h"
#include "platform/Secrets.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform {

using engine::Color;
using engine::Vector2;

namespace {

// These spellings are part of the settings keys, as in "ads.rewarded.fillRate", so changing one
// silently disconnects existing settings.
const char* FormatKey(AdFormat format)
{
    switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
    case AdFormat::Banner: return "banner";
    case AdFormat::MRec: return "mrec";
    }
    return "interstitial";
}

bool IsRewarding(AdFormat format)
{
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

double DefaultAdLength(AdFormat format)
{
    return IsRewarding(format) ? 5.0 : 3.0;
}

// The generated picture: a few shapes on a coloured field, each drifting on its own circle.
constexpr Color kPalette[] = {Color(0.95f, 0.36f, 0.28f), Color(0.99f, 0.76f, 0.18f), Color(0.24f, 0.68f, 0.95f),
                              Color(0.45f, 0.85f, 0.42f), Color(0.73f, 0.45f, 0.95f)};

} // namespace

// The generator is seeded from the settings, so the same seed and the same order of requests give
// the same fills and failures.
LocalAdsNetwork::LocalAdsNetwork(engine::Engine& e, const Reachability& r)
    : engine(e), reachability(r),
      random(static_cast<unsigned>(e.settings().GetNumber("ads.seed", 1.0)))
{
}

LocalAdsNetwork::~LocalAdsNetwork() = default;

bool LocalAdsNetwork::IsWellFormedAdUnitId(const std::string& id)
{
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool LocalAdsNetwork::IsWellFormedSdkKey(const std::string& key)
{
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
           });
}

double LocalAdsNetwork::Now() const { return engine.clockUnscaledTime(); }

// The per-format key wins over the general one, and that one over the fallback. With
// "ads.adLength" at 8 and "ads.rewarded.adLength" at 12, a rewarded ad runs 12 seconds and an
// interstitial 8.
double LocalAdsNetwork::Number(AdFormat format, const char* name, double fallback) const
{
    const engine::Settings& s = engine.settings();
    return s.GetNumber(std::string("ads.") + FormatKey(format) + "." + name, s.GetNumber(std::string("ads.") + name, fallback));
}

// Looks keys up in the same order as Number, with an empty text counting as unset. A per-format
// text that names no code ends in the fallback; the general key is not tried after it. The key
// that supplied the text is kept for the warning.
AdErrorCode LocalAdsNetwork::Code(AdFormat format, const char* name, AdErrorCode fallback) const
{
    const engine::Settings& s = engine.settings();
    std::string key = std::string("ads.") + FormatKey(format) + "." + name;
    std::string text = s.GetString(key);
    if (text.empty()) {
        key = std::string("ads.") + name;
        text = s.GetString(key);
    }
    if (text.empty())
        return fallback;
    AdErrorCode code;
    if (AdErrorCodeFromName(text, code))
        return code;
    // Asked at every failure: said once for each key and value.
    if (warnedCodes.insert(key + '\n' + text).second)
        engine::Debug::LogWarning(key + " '" + engine::OutsideText::Printable(text, 80) +
                                  "' is not an error code of the network; using " + AdErrorCodeName(fallback));
    return fallback;
}

// Finds the unit or creates it on first mention. Units are never removed and each has its own
// allocation, so the references that queued loads and the overlay hold stay valid as the map
// grows.
LocalAdsNetwork::Unit& LocalAdsNetwork::UnitFor(AdFormat format, const std::string& id)
{
    auto& slot = units[{format, id}];
    if (!slot) {
        slot = std::make_unique<Unit>();
        slot->format = format;
        slot->id = id;
    }
    return *slot;
}

// A snapshot: the creative identifier carries the value of shownCount at the time of the call.
// Events keep their own copy, so they do not depend on the overlay still being there.
AdInfo LocalAdsNetwork::InfoFor(const Unit& unit) const
{
    AdInfo info;
    info.adUnitIdentifier = unit.id;
    info.format = unit.format;
    info.networkName = "Local";
    info.creativeIdentifier = "local-" + std::to_string(shownCount);
    info.revenue = Number(unit.format, "revenue", 0.002);
    return info;
}

// Queues a callback on the unscaled clock. A negative delay counts as 0, and even a delay of 0
// waits for a Pump, so callers never see their event arrive inside their own call.
void LocalAdsNetwork::Later(double delay, std::function<void()> deliver)
{
    pending.push_back({Now() + std::max(0.0, delay), std::move(deliver)});
}

void LocalAdsNetwork::SetSdkKey(const std::string& key)
{
    sdkKey = key;
    if (!IsWellFormedSdkKey(key))
        engine::Debug::LogWarning("Ads: the SDK key " + MaskSecret(key) + " is not 86 letters, digits and '-'");
}

void LocalAdsNetwork::InitializeSdk()
{
    // Repeated calls, during the wait or after it, do nothing, so the event is raised once.
    if (initialized || initializing)
        return;
    initializing = true;
    Later(engine.settings().GetNumber("ads.initLatency", 0.2), [this] {
        initializing = false;
        // Set before the event, so that its listeners already find the network initialised.
        initialized = true;
        engine::Debug::Log("Ads: network initialised with key " + MaskSecret(sdkKey));
        OnSdkInitializedEvent.Invoke();
    });
}

// The request is accepted even before initialisation. The checks wait until FinishLoad, so a load
// asked for early still succeeds if the network is initialised by the time its latency has passed.
void LocalAdsNetwork::LoadAd(AdFormat format, const std::string& adUnitId)
{
    Unit& unit = UnitFor(format, adUnitId);
    if (unit.loading || unit.ready)
        return; // one ad per unit at a time, as the network keeps them
    unit.loading = true;
    Later(Number(format, "loadLatency", 0.4), [this, &unit] { FinishLoad(unit); });
}

// Decides a load once its latency is over. The checks run in order and the first that fails names
// the error; the random roll is drawn only if the others pass. The roll lies from 0 up to 1, so a
// fillRate of 1 fills and 0 fails, while with 0.25 a roll of 0.3 fails.
void LocalAdsNetwork::FinishLoad(Unit& unit)
{
    // Cleared before any event goes out, so a failure listener can call LoadAd again at once;
    // otherwise that call would be ignored.
    unit.loading = false;
    AdErrorInfo error;
    std::uniform_real_distribution<double> roll(0.0, 1.0);
    if (!initialized)
        error.code = AdErrorCode::NotInitialized;
    else if (!IsWellFormedAdUnitId(unit.id))
        error.code = AdErrorCode::InvalidAdUnitId;
    else if (!reachability.reachable())
        error.code = AdErrorCode::NoNetwork;
    else if (roll(random) >= Number(unit.format, "fillRate", 1.0))
        error.code = Code(unit.format, "loadErrorCode", AdErrorCode::NoFill);
    else
        error.code = AdErrorCode{0};

    // Views have their own set of events, separate from those of the full-screen formats.
    const bool view = unit.format == AdFormat::Banner || unit.format == AdFormat::MRec;
    if (error.code != AdErrorCode{0}) {
        error.message = std::string("no ") + AdFormatName(unit.format) + " ad for this unit";
        if (view)
            ViewEvents(unit.format).OnAdLoadFailedEvent.Invoke(unit.id, error);
        else
            Events(unit.format).OnAdLoadFailedEvent.Invoke(unit.id, error);
        return;
    }
    // Set before the loaded event, so a listener can show the ad straight from its handler.
    unit.ready = true;
    const AdInfo info = InfoFor(unit);
    if (view) {
        ViewEvents(unit.format).OnAdLoadedEvent.Invoke(unit.id, info);
        // Carries out a ShowView that came before the load was done. If the listener above has
        // just shown the view, this second call finds the strip active and pays no second revenue.
        if (unit.visible)
            ShowView(unit.format, unit.id);
    } else {
        Events(unit.format).OnAdLoadedEvent.Invoke(unit.id, info);
    }
}

bool LocalAdsNetwork::IsAdReady(AdFormat format, const std::string& adUnitId)
{
    // Uses find, so asking about an unknown unit does not create it.
    auto it = units.find({format, adUnitId});
    return it != units.end() && it->second->ready;
}

// Shows a loaded ad or reports why not. An ad refused because another is showing stays ready for a
// later try.
void LocalAdsNetwork::ShowAd(AdFormat format, const std::string& adUnitId)
{
    Unit& unit = UnitFor(format, adUnitId);
    AdInfo info = InfoFor(unit);
    auto fail = [this, format, info](AdErrorCode code) {
        Later(0.0, [this, format, info, code] {
            Events(format).OnAdDisplayFailedEvent.Invoke(info.adUnitIdentifier, AdErrorInfo{code, "not shown"}, info);
        });
    };
    if (showing) {
        fail(AdErrorCode::FullscreenAdAlreadyShowing);
        return;
    }
    if (!unit.ready) {
        fail(AdErrorCode::FullscreenAdNotReady);
        return;
    }
    // Cleared before the roll below, so an ad that fails to display is used up as well and the
    // unit needs a new LoadAd.
    unit.ready = false; // an ad is shown once
    std::uniform_real_distribution<double> roll(0.0, 1.0);
    // The opposite sense to fillRate: the default of 0 never fails, since no roll is below 0.
    if (roll(random) < Number(format, "displayFailureRate", 0.0)) {
        fail(Code(format, "displayErrorCode", AdErrorCode::DisplayFailed));
        return;
    }
    ++shownCount;
    OpenOverlay(unit);
    Later(0.0, [this, format, info] {
        Events(format).OnAdDisplayedEvent.Invoke(info.adUnitIdentifier, info);
        Events(format).OnAdRevenuePaidEvent.Invoke(info.adUnitIdentifier, info);
    });
}

// Builds the overlay from the unit and hands it to showing. ShowAd has already counted this ad, so
// shownCount is at least 1 here.
void LocalAdsNetwork::OpenOverlay(Unit& unit)
{
    auto s = std::make_unique<Showing>();
    s->unit = &unit;
    s->info = InfoFor(unit);
    const double length = Number(unit.format, "adLength", DefaultAdLength(unit.format));
    s->endsAt = Now() + length;
    // Capped at the ad's length: with a length of 5, a closeAfter of 2 allows closing after 2
    // seconds, while 9 or no setting means at the end.
    s->closableAt = Now() + std::min(length, Number(unit.format, "closeAfter", length));

    engine::GameObject& root = OverlayKit::Canvas("AdOverlay", 1000);
    s->root = &root;
    OverlayKit::Blocker(root.transform(), Color(0.04f, 0.04f, 0.06f, 0.96f));
    // The field takes one of the five colours and the shapes below take the other four, so none
    // vanishes against it. For shownCount 1 the field is colour 1 and the shapes are 2, 3, 4 and
    // 0.
    const Color field = kPalette[shownCount % 5];
    engine::Image& creative = OverlayKit::Panel("Creative", root.transform(), {0.5f, 0.5f}, {0, 40}, {920, 1280}, field);
    creative.shape = engine::ImageShape::RoundedRectangle;
    creative.cornerRadius = 40;
    creative.raycastTarget = true;
    const AdFormat format = unit.format;
    creative.gameObject().AddComponent<engine::Button>().onClick.AddListener([this, format] {
        // Looks at showing when pressed, so a click after the overlay has closed raises nothing.
        if (showing)
            Events(format).OnAdClickedEvent.Invoke(showing->info.adUnitIdentifier, showing->info);
    });
    for (int i = 0; i < 4; ++i) {
        engine::Image& shape = OverlayKit::Panel("Shape", creative.transform(), {0.5f, 0.5f}, {0, 0},
                                                 {180.0f + 60.0f * static_cast<float>(i), 180.0f + 60.0f * static_cast<float>(i)},
                                                 kPalette[(shownCount + i + 1) % 5]);
        shape.shape = i % 2 == 0 ? engine::ImageShape::Circle : engine::ImageShape::RoundedRectangle;
        s->shapes.emplace_back(&shape.gameObject());
    }
    OverlayKit::Label("Headline", creative.transform(), "Test ad", 110, {0.5f, 0.82f}, {0, 0}, {860, 160})
        .fontStyle = engine::FontStyle::Bold;
    OverlayKit::Label("Body", creative.transform(),
                      IsRewarding(format) ? "Watch to the end to earn your reward." : "This ad ends in a moment.", 48,
                      {0.5f, 0.16f}, {0, 0}, {820, 160});
    // Top right, where the close button comes.
    engine::Text& countdown = OverlayKit::Label("Countdown", root.transform(), "", 52, {1.0f, 1.0f}, {-40, -50}, {420, 100});
    countdown.enableWordWrapping = false;
    countdown.alignment = engine::TextAlignment::Right;
    s->countdown = &countdown;
    engine::Button& close = OverlayKit::Button("CloseButton", root.transform(), "Close", {1.0f, 1.0f}, {-40, -50},
                                               {240, 100}, Color(0.15f, 0.15f, 0.18f), [this] { CloseOverlay(); });
    // Starts hidden; RunOverlay switches it on when closing is allowed.
    close.gameObject().SetActive(false);
    s->close = &close.gameObject();
    // Must come before RunOverlay, which does nothing while showing is null. Running it here sets
    // the countdown text and the shapes' places without waiting for the next Pump.
    showing = std::move(s);
    RunOverlay();
}

// Brings the overlay up to the current time. Everything is worked out from the clock and not added
// up per frame, so a long frame delays the countdown's display but does not lengthen the ad.
void LocalAdsNetwork::RunOverlay()
{
    if (!showing)
        return;
    Showing& s = *showing;
    const double now = Now();
    const double left = s.endsAt - now;
    for (size_t i = 0; i < s.shapes.size(); ++i) {
        engine::GameObject* shape = s.shapes[i].get();
        if (!shape)
            continue;
        // Each shape has its own speed and starting angle: shape 0 turns at 0.6 radians a second
        // from 0, shape 3 at 1.35 from 5.1. They stay within 260 sideways and 300 up and down.
        const double phase = now * (0.6 + 0.25 * static_cast<double>(i)) + static_cast<double>(i) * 1.7;
        shape->transform().SetLocalPosition({static_cast<float>(std::cos(phase) * 260.0),
                                             static_cast<float>(std::sin(phase * 1.3) * 300.0), 0.0f});
    }
    // A close button before the end ("closeAfter" shorter than the ad) lets the player leave early,
    // without the reward; the countdown moves aside to make room for it.
    if (s.close && !s.close->activeSelf() && (left <= 0.0 || now >= s.closableAt)) {
        s.close->SetActive(true);
        if (left > 0.0)
            if (engine::Text* label = s.countdown.get())
                if (auto* rect = label->gameObject().GetComponent<engine::UiRect>())
                    rect->SetAnchoredPosition({-310, -50});
    }
    if (left > 0.0) {
        // Rounded up, so 4.2 seconds left reads 5 and the label never reads 0 while the ad is
        // running.
        if (engine::Text* label = s.countdown.get())
            label->text = (IsRewarding(s.unit->format) ? "Reward in " : "") + std::to_string(static_cast<int>(std::ceil(left)));
        return;
    }
    if (s.ended)
        return;
    // The overlay stays open until it is closed and this method keeps running, so the flag is what
    // limits the reward to one.
    s.ended = true;
    if (engine::Text* label = s.countdown.get())
        label->gameObject().SetActive(false);
    if (IsRewarding(s.unit->format)) {
        // Copied, because the player may close the overlay, and so destroy the Showing, before the
        // reward is delivered.
        const AdInfo info = s.info;
        const AdFormat format = s.unit->format;
        // The cast drops any fraction: a setting of 2.7 grants 2.
        const int amount = static_cast<int>(Number(format, "rewardAmount", 1.0));
        Later(0.0, [this, format, info, amount] {
            Events(format).OnAdReceivedRewardEvent.Invoke(info.adUnitIdentifier, AdReward{"reward", amount}, info);
        });
    }
}

void LocalAdsNetwork::CloseOverlay()
{
    if (!showing)
        return;
    // Taken out of the member first, so the network already counts as not showing. A second press
    // then does nothing, and a listener of the hidden event can show the next ad at once.
    std::unique_ptr<Showing> s = std::move(showing);
    if (engine::GameObject* root = s->root.get())
        engine.Destroy(*root);
    const AdFormat format = s->unit->format;
    const AdInfo info = s->info;
    Later(0.0, [this, format, info] { Events(format).OnAdHiddenEvent.Invoke(info.adUnitIdentifier, info); });
}

engine::GameObject* LocalAdsNetwork::overlay() const
{
    return showing ? showing->root.get() : nullptr;
}

// Null while the button exists but is still hidden, so a non-null result means the ad can be
// closed now.
engine::GameObject* LocalAdsNetwork::closeButton() const
{
    if (!showing)
        return nullptr;
    engine::GameObject* close = showing->close.get();
    return close && close->activeInHierarchy() ? close : nullptr;
}

void LocalAdsNetwork::CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition)
{
    Unit& unit = UnitFor(format, adUnitId);
    // A view is built and loaded once. After a failed load another CreateView does nothing; LoadAd
    // for the same unit tries again.
    if (unit.created)
        return;
    unit.created = true;
    BuildStrip(unit);
    unit.loading = true;
    Later(Number(format, "loadLatency", 0.4), [this, &unit] { FinishLoad(unit); });
}

void LocalAdsNetwork::BuildStrip(Unit& unit)
{
    const bool isBanner = unit.format == AdFormat::Banner;
    engine::GameObject& root = OverlayKit::Canvas(isBanner ? "BannerAd" : "MRecAd", 900);
    const Vector2 size = isBanner ? Vector2{1080, 170} : Vector2{900, 750};
    engine::Image& strip = OverlayKit::Panel("Strip", root.transform(), {0.5f, 0.0f}, {0, 0}, size, unit.background);
    strip.raycastTarget = true;
    const AdFormat format = unit.format;
    const std::string id = unit.id;
    // The handler holds the format and id by value and looks the unit up on each click.
    strip.gameObject().AddComponent<engine::Button>().onClick.AddListener([this, format, id] {
        Unit& u = UnitFor(format, id);
        ViewEvents(format).OnAdClickedEvent.Invoke(id, InfoFor(u));
    });
    engine::Image& band = OverlayKit::Panel("Band", strip.transform(), {0.5f, 0.5f}, {0, 0}, size * 0.86f,
                                            kPalette[isBanner ? 2 : 3]);
    band.shape = engine::ImageShape::RoundedRectangle;
    OverlayKit::Label("Caption", band.transform(), isBanner ? "Test banner" : "Test MREC", isBanner ? 56.0f : 80.0f,
                      {0.5f, 0.5f}, {0, 0}, size * 0.8f);
    // Hidden until ShowView finds the unit both wanted and loaded.
    root.SetActive(false);
    unit.strip = &root;
}

void LocalAdsNetwork::SetViewBackgroundColor(AdFormat format, const std::string& adUnitId, const Color& color)
{
    Unit& unit = UnitFor(format, adUnitId);
    // Kept on the unit, so a colour set before CreateView is used when BuildStrip makes the panel.
    unit.background = color;
    if (engine::GameObject* root = unit.strip.get())
        if (auto* image = root->GetComponentInChildren<engine::Image>(true))
            image->color = color;
}

// Records that the view is wanted, and activates the strip if it has loaded. Revenue is paid on
// each change from hidden to shown: showing twice in a row pays once, while show, hide and show
// pays twice.
void LocalAdsNetwork::ShowView(AdFormat format, const std::string& adUnitId)
{
    Unit& unit = UnitFor(format, adUnitId);
    unit.visible = true;
    if (!unit.ready)
        return; // shown as soon as it has loaded
    if (engine::GameObject* root = unit.strip.get()) {
        if (!root->activeSelf()) {
            root->SetActive(true);
            const AdInfo info = InfoFor(unit);
            Later(0.0, [this, format, info] { ViewEvents(format).OnAdRevenuePaidEvent.Invoke(info.adUnitIdentifier, info); });
        }
    }
}

void LocalAdsNetwork::HideView(AdFormat format, const std::string& adUnitId)
{
    Unit& unit = UnitFor(format, adUnitId);
    // Also withdraws a show still waiting for its load, which FinishLoad would otherwise carry
    // out.
    unit.visible = false;
    if (engine::GameObject* root = unit.strip.get())
        root->SetActive(false);
}

// Takes everything due out of the queue before calling any of it, because a callback may call
// Later, and growing pending would invalidate iterators into it. What callbacks queue therefore
// waits for the next Pump, even with a delay of 0.
void LocalAdsNetwork::Pump()
{
    const double now = Now();
    std::vector<Delivery> due;
    // Entries for later stay in front in their order and due ones move to the back. At time 2,
    // entries due at 1, 3 and 0.5 leave 3 pending and deliver 0.5, then 1.
    auto split = std::stable_partition(pending.begin(), pending.end(), [now](const Delivery& d) { return d.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending.end()));
    pending.erase(split, pending.end());
    // Stable, so events due at the same instant keep the order they were queued in, such as a
    // reward queued before the ad's hidden event.
    std::stable_sort(due.begin(), due.end(), [](const Delivery& a, const Delivery& b) { return a.due < b.due; });
    for (Delivery& d : due)
        d.deliver();
    RunOverlay();
}

} // namespace platform
