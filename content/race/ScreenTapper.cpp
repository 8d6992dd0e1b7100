#include "content/race/ScreenTapper.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/ui/UiSystem.h"
#include "game/hud/UI_Manager.h"
#include "platform/LocalAdsNetwork.h"
#include "platform/LocalPush.h"
#include "platform/Services.h"

namespace content {

namespace {

constexpr double kLookTime = 0.6;  // real seconds a person takes to read a screen before tapping
constexpr double kRetryTime = 1.0; // and to try again when a tap changed nothing
// Taps on the finish's claim before giving up on its ad: an ad still loading has this many seconds.
constexpr int kFinishClaimTaps = 30;

engine::GameObject* FindActive(engine::Transform& t, const std::string& name)
{
    if (!t.gameObject().activeInHierarchy())
        return nullptr;
    if (t.gameObject().name == name)
        return &t.gameObject();
    for (int i = 0; i < t.childCount(); ++i)
        if (engine::GameObject* found = FindActive(*t.GetChild(i), name))
            return found;
    return nullptr;
}

engine::GameObject* Shown(const engine::Ref<engine::GameObject>& screen)
{
    engine::GameObject* s = screen.get();
    return s && s->activeInHierarchy() ? s : nullptr;
}

} // namespace

void ScreenTapper::Tap(engine::Engine& engine, engine::GameObject& button)
{
    if (!engine::UiSystem::Of(engine).ScreenCenter(button, at))
        return;
    engine::Debug::Log("Autopilot: tapping " + button.name);
    engine.input().QueueEvent({engine::PointerEvent::Type::Down, at});
    phase = 1;
    ++attempts;
    readyAt = engine::Time::unscaledTime() + kRetryTime;
}

bool ScreenTapper::TapWhenShown(engine::Engine& engine, engine::GameObject* screen, const std::string& button)
{
    if (!screen)
        return false;
    if (engine::GameObject* b = FindActive(screen->transform(), button)) {
        Tap(engine, *b);
        return true;
    }
    return false;
}

bool ScreenTapper::Update(engine::Engine& engine)
{
    if (phase == 1) {
        engine.input().QueueEvent({engine::PointerEvent::Type::Up, at});
        phase = 0;
        return true;
    }

    // What is up, topmost first.
    // The services' own screens, asked of the services rather than searched for among all objects.
    platform::Services& services = platform::Services::Of(engine);
    auto* localAds = dynamic_cast<platform::LocalAdsNetwork*>(&services.ads());
    auto* localPush = dynamic_cast<platform::LocalPush*>(&services.push());
    engine::GameObject* ad = localAds ? localAds->overlay() : nullptr;
    engine::GameObject* push = localPush ? localPush->dialog() : nullptr;
    UI_Manager* ui = UI_Manager::instance.get();
    engine::GameObject* pallet = ui ? Shown(ui->rewardPallet) : nullptr;
    engine::GameObject* fail = ui ? Shown(ui->failUI) : nullptr;
    engine::GameObject* win = ui ? Shown(ui->winUI) : nullptr;
    const char* screen = ad ? "ad" : push ? "push" : pallet ? "pallet" : fail ? "fail" : win ? "win" : nullptr;
    if (!screen) {
        screenSeen.clear();
        return false;
    }
    const double now = engine::Time::unscaledTime();
    if (screenSeen != screen) {
        screenSeen = screen;
        readyAt = now + kLookTime;
        attempts = 0;
        Decide();
    }
    if (now < readyAt)
        return true;

    if (ad) {
        // Watched through: closed once it has run out, not as soon as a close button shows.
        if (localAds->adFinished())
            TapWhenShown(engine, ad, "CloseButton");
    } else if (push) {
        TapWhenShown(engine, push, "Allow");
    } else if (pallet) {
        // Claim (an ad, if one is ready), else or after it changed nothing, decline.
        if (!(claim && attempts == 0 && TapWhenShown(engine, pallet, "ClaimButton")))
            TapWhenShown(engine, pallet, "NoThanksPallet");
    } else if (fail) {
        if (claim && attempts == 0 && TapWhenShown(engine, fail, "SkipButton"))
            return true;
        // At the last stage only the replay shows; otherwise respawn at the last gate passed.
        if (TapWhenShown(engine, fail, "LastStageReplayButton"))
            return true;
        TapWhenShown(engine, fail, "RespawnButton");
    } else if (win) {
        // The multiplier's ad unlocks the next planet; with no ad to show, the menu.
        if (attempts < kFinishClaimTaps && TapWhenShown(engine, win, "ClaimButton"))
            return true;
        TapWhenShown(engine, win, "MenuButton");
    }
    return true;
}

void ScreenTapper::Decide()
{
    if (screenSeen == "pallet")
        claim = engine::Random::value() < 0.5f; // about every other gate
    else if (screenSeen == "fail")
        claim = engine::Random::value() < 0.3f; // now and then a skip ahead
    else
        claim = false;
}

} // namespace content
