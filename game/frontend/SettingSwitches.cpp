/*
 * Keeps rows of on/off settings in step with PlayerSettings, which holds the values; no copy of
 * them is cached here. Add ties a row's button to Toggle by index, Toggle writes the flipped value
 * and repaints the row, and Start paints the rows present by then. A row added after Start is not
 * painted until its first toggle.
 */
#include "game/frontend/SettingSwitches.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerSettings.h"

#include <fmt/format.h>

size_t SettingSwitches::Add(Switch s)
{
    switches.push_back(std::move(s));
    const size_t index = switches.size() - 1;
    if (engine::Button* button = switches[index].button.get()) {
        // The handler keeps the index, not a pointer into the vector, because a later Add may
        // reallocate it.
        engine::Ref<SettingSwitches> self = this;
        button->onClick += [self, index] {
            if (self)
                self->Toggle(index);
        };
    }
    return index;
}

bool SettingSwitches::IsOn(size_t index) const
{
    return index < switches.size() && PlayerSettings::Switch(switches[index].key.c_str(), switches[index].whenMissing);
}

const SettingSwitches::Switch* SettingSwitches::Find(const std::string& key) const
{
    for (const Switch& s : switches)
        if (s.key == key)
            return &s;
    return nullptr;
}

void SettingSwitches::Toggle(size_t index)
{
    if (index >= switches.size())
        return;
    // With no stored value IsOn gives whenMissing, so the first press on a row whose whenMissing
    // is true stores false.
    const bool on = !IsOn(index);
    PlayerSettings::SetSwitch(switches[index].key.c_str(), on);
    Show(switches[index], on);
    if (switches[index].changed)
        switches[index].changed(on);
}

void SettingSwitches::Show(const Switch& s, bool on) const
{
    if (s.face)
        s.face->color = on ? onColor : offColor;
    if (s.state)
        s.state->SetText(on ? "ON" : "OFF");
}

void SettingSwitches::ShowSteering(float value) const
{
    if (steeringValue)
        steeringValue->SetText(fmt::format("{:.1f}\u00D7", value));
}

void SettingSwitches::Start()
{
    for (size_t i = 0; i < switches.size(); ++i)
        Show(switches[i], IsOn(i));
    if (engine::Slider* slider = steering.get()) {
        slider->minValue = PlayerSettings::kMinSteeringSensitivity;
        slider->maxValue = PlayerSettings::kMaxSteeringSensitivity;
        slider->SetValueWithoutNotify(PlayerSettings::SteeringSensitivity());
        // Reads the slider back instead of the store, so the label matches the value the slider
        // holds.
        ShowSteering(slider->value());
        engine::Ref<SettingSwitches> self = this;
        slider->onValueChanged += [self](float value) {
            if (!self)
                return;
            PlayerSettings::SetSteeringSensitivity(value);
            self->ShowSteering(value);
        };
    }
}
