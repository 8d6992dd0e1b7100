/*
 * Builds the settings gear and the panel under it, which starts closed. Rows lays the settings out
 * from the top with a cursor that each row moves down, and the cursor's last position places the
 * link buttons and fixes the panel's height. Presses on sound, vibration, the gear and the links
 * call the menu manager; the other toggles and the steering slider are registered with
 * SettingSwitches. The click handlers hold the manager by reference, so it has to outlive the
 * panel's buttons.
 */
#include "content/frontend/SettingsPanel.h"

#include "content/TextSize.h"
#include "content/frontend/MenuWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/frontend/SettingSwitches.h"
#include "game/progress/PrefKeys.h"

#include <functional>
#include <string>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = menu_ui;

namespace {

const Color kCard = Color(0.07f, 0.09f, 0.16f, 0.97f);
const Color kGreen = Color::FromRGB(0x43C04B);
const Color kBlue = Color::FromRGB(0x2D8CF0);
const Color kGold = Color::FromRGB(0xFFC83D);
const Color kGrey = Color::FromRGB(0x6B7280);
const Color kTrack = Color(1, 1, 1, 0.16f);
const Color kRowBack = Color(1, 1, 1, 0.07f);

constexpr float kWidth = 720.0f;   // the panel
constexpr float kMargin = 30.0f;   // inside it, all round
constexpr float kRow = 104.0f;     // a setting's row, with the gap under it
constexpr float kToggle = 170.0f;  // the ON/OFF pill's width

// A setting's row: the whole row is the button, its name on the left and a pill on the right that says
// ON or OFF. Returns the button; the pill and its text are the children "Pill" and "Pill/State".
engine::Button& RowButton(const std::string& name, engine::Transform* parent, float y, const std::string& caption,
                          bool on)
{
    const Vector2 size{kWidth - 2 * kMargin, kRow - 12};
    auto& row = ui::Panel(name, parent, {0.5f, 1}, {0, y}, size, kRowBack, 24);
    // 660 wide less the pill's 170 and 48 of spacing leaves 442 for the name: it runs from 24 to
    // 466, and the pill starts at 478.
    auto& label = ui::Label("Name", &row.transform(), {0, 0.5f}, {24, 0}, {size.x - kToggle - 48, size.y}, caption, 40);
    label.alignment = engine::TextAlignment::Left;
    // The children let presses through, so a press on the name or the pill still lands on the
    // row's button.
    label.raycastTarget = false;
    auto& pill = ui::Panel("Pill", &row.transform(), {1, 0.5f}, {-12, 0}, {kToggle, size.y - 20}, on ? kGreen : kGrey,
                           (size.y - 20) * 0.5f);
    pill.raycastTarget = false;
    ui::Label("State", &pill.transform(), {0.5f, 0.5f}, {0, 2}, {kToggle, size.y - 20}, on ? "ON" : "OFF", 36)
        .raycastTarget = false;
    auto& button = row.gameObject().AddComponent<engine::Button>();
    return button;
}

// The sound and vibration switch: two rows in one place, one shown at a time.
void Switch(GameObject& host, const char* name, const char* caption, engine::Ref<GameObject>& on,
            engine::Ref<GameObject>& off, std::function<void(bool)> toggle)
{
    // A row shows the current state and its press asks for the opposite, so the ON row passes
    // false. Both lie at the same spot, and neither is hidden here. Each handler copies toggle,
    // which is gone once this function returns.
    auto& onButton = RowButton(std::string(name) + "On", &host.transform(), 0, caption, true);
    onButton.onClick += [toggle] { toggle(false); };
    auto& offButton = RowButton(std::string(name) + "Off", &host.transform(), 0, caption, false);
    offButton.onClick += [toggle] { toggle(true); };
    on = &onButton.gameObject();
    off = &offButton.gameObject();
}

// Rows top down from a cursor: each call takes its height off it.
struct Rows {
    engine::Transform* panel;
    // Negative because rows are placed from the panel's top edge and y grows upwards.
    float y = -kMargin;

    // A node for a row whose content comes later (the two faces of sound and vibration).
    GameObject& Holder(const std::string& name)
    {
        auto& node = ui::Node(name, panel, {0.5f, 1}, {0, y}, {kWidth - 2 * kMargin, kRow - 12});
        y -= kRow;
        return node;
    }

    // One of the player's own settings, flipped by a press anywhere on its row.
    void Toggle(SettingSwitches& switches, const std::string& name, const char* caption, const char* key, bool whenMissing,
                std::function<void(bool)> changed = {})
    {
        // Drawn first with the value that stands for a missing key; the same value goes to the
        // switches with the key.
        auto& button = RowButton(name, panel, y, caption, whenMissing);
        // The names must match those RowButton gives its children, since the results are used
        // straight away.
        engine::Transform* pill = button.transform().Find("Pill");
        switches.Add({key, whenMissing, &button, pill->gameObject().GetComponent<engine::Image>(),
                      pill->Find("State")->gameObject().GetComponent<engine::Text>(), std::move(changed)});
        y -= kRow;
    }

    // "Steering" and its value over a slider across the panel.
    void Steering(SettingSwitches& switches)
    {
        auto& row = ui::Node("SteeringRow", panel, {0.5f, 1}, {0, y}, {kWidth - 2 * kMargin, 170});
        auto& label = ui::Label("Name", &row.transform(), {0, 1}, {24, 0}, {400, 70}, "Steering", 40);
        label.alignment = engine::TextAlignment::Left;
        auto& value = ui::Label("Value", &row.transform(), {1, 1}, {-24, 0}, {200, 70}, "1.0\u00D7", 40, kGold);
        value.alignment = engine::TextAlignment::Right;

        // The track takes the presses; the fill and the handle show the value.
        auto& track = ui::Panel("SteeringSlider", &row.transform(), {0.5f, 0}, {0, 10}, {kWidth - 2 * kMargin - 40, 80},
                                Color(0, 0, 0, 0.01f), 0);
        // 580 wide in a track of 620, which leaves 20 at either end where a press still lands on
        // the track.
        auto& groove = ui::Panel("Groove", &track.transform(), {0.5f, 0.5f}, {0, 0}, {kWidth - 2 * kMargin - 80, 22}, kTrack, 11);
        groove.raycastTarget = false;
        auto& fill = ui::Panel("Fill", &groove.transform(), {0.5f, 0.5f}, {0, 0}, {kWidth - 2 * kMargin - 80, 22}, kBlue, 11);
        fill.raycastTarget = false;
        fill.type = engine::ImageType::Filled;
        fill.fillMethod = engine::FillMethod::Horizontal;
        auto& handle = ui::Panel("Handle", &groove.transform(), {0.5f, 0.5f}, {0, 0}, {56, 72}, Color::white(), 20);
        handle.raycastTarget = false;
        // The button is on the nearly transparent track, so its press feedback is pointed at the
        // handle, which can be seen.
        auto& button = track.gameObject().AddComponent<engine::Button>();
        button.targetGraphic = &handle;
        auto& slider = track.gameObject().AddComponent<engine::Slider>();
        slider.step = 0.1f;
        slider.fill = &fill;
        slider.handle = &handle.gameObject();
        switches.steering = &slider;
        switches.steeringValue = &value;
        y -= 180.0f;
    }
};

} // namespace

GameObject& BuildSettingsPanel(engine::Transform* root, Main_Menu_Ui_Manager& menu, SettingSwitches& switches)
{
    auto& settingPanel = ui::Node("GeneralSettingPanel", root, {1, 1}, {-40, -50}, {320, 900});
    ui::RoundButton("SettingsButton", &settingPanel.transform(), {1, 1}, {0, 0}, 120, kCard, "\u2699", 80,
                    [&menu] { menu.SettingButtonPressed(); });
    auto& settingBG = ui::Panel("SettingBG", &settingPanel.transform(), {1, 1}, {0, -140}, {kWidth, 1000}, kCard, 40);
    // Closed by a scale of zero, not by deactivating it. Its pivot is the top right corner, so
    // scaling up makes it grow from just under the gear.
    settingBG.transform().SetLocalScale({0, 0, 0});
    engine::Transform* sbg = &settingBG.transform();

    Rows rows{sbg};
    auto& mute = rows.Holder("MuteIcon");
    // Sound and vibration start at zero scale too, and the menu gets both holders below as
    // muteIcon and vibrateIcon.
    mute.transform().SetLocalScale({0, 0, 0});
    Switch(mute, "SOUND", "Sound", menu.audioOn, menu.audioOff, [&menu](bool on) { menu.ToggleAudio(on); });
    auto& vibrate = rows.Holder("VibrateIcon");
    vibrate.transform().SetLocalScale({0, 0, 0});
    Switch(vibrate, "VIBRATE", "Vibration", menu.vibrationOn, menu.vibrationOff,
           [&menu](bool on) { menu.ToggleVibration(on); });
    rows.Toggle(switches, "ReducedMotion", "Reduced motion", PrefKeys::ReducedMotion, false);
    rows.Toggle(switches, "ColourBlindSafe", "Colour-blind safe", PrefKeys::ColourBlindSafe, false);
    // The one toggle here that passes a callback, so that a change also runs ApplyTextSize; the
    // new value itself is not passed on.
    rows.Toggle(switches, "LargerText", "Larger text", PrefKeys::LargerText, false, [](bool) { ApplyTextSize(); });
    rows.Toggle(switches, "PauseOnFocusLoss", "Pause on focus loss", PrefKeys::PauseOnFocusLoss, true);
    rows.Toggle(switches, "Ghost", "Ghost", PrefKeys::Ghost, true);
    rows.Steering(switches);

    // Seven rows of 104 and the slider's 180 take the cursor from -30 to -938, so the links start
    // at -948.
    const float linksY = rows.y - 10;
    ui::Button("Privacy", sbg, {0.5f, 1}, {-225, linksY}, {200, 100}, kBlue, "PRIVACY", 32, [&menu] { menu.RederectToPrivacyPol(); });
    ui::Button("Terms", sbg, {0.5f, 1}, {0, linksY}, {200, 100}, kBlue, "TERMS", 32, [&menu] { menu.RederectToTermsAndCondi(); });
    ui::Button("RateUs", sbg, {0.5f, 1}, {225, linksY}, {200, 100}, kGold, "RATE US", 32, [&menu] { menu.RederectToRateUs(); });
    // Replaces the provisional 1000: 948 down to the links, 100 for them and a margin of 30 make
    // 1078. A new row changes this by itself.
    settingBG.gameObject().GetComponent<engine::UiRect>()->sizeDelta.y = -linksY + 100 + kMargin;

    menu.settingBG = &settingBG.gameObject();
    menu.muteIcon = &mute;
    menu.vibrateIcon = &vibrate;
    return settingPanel;
}

} // namespace content
