#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Slider;
class Text;
} // namespace engine

// The settings panel's own switches beside sound and vibration, and the steering slider: each shows what
// the store holds when the menu starts and stores what the player picks at once.
class SettingSwitches final : public engine::Behaviour {
public:
    struct Switch {
        std::string key;
        bool whenMissing = false;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> face;  // coloured by the state
        engine::Ref<engine::Text> state;  // "ON" or "OFF"
        std::function<void(bool)> changed; // after the store has the new value
    };
    std::vector<Switch> switches;
    engine::Color onColor = engine::Color::FromRGB(0x43C04B);
    engine::Color offColor = engine::Color::FromRGB(0x6B7280);

    engine::Ref<engine::Slider> steering;
    engine::Ref<engine::Text> steeringValue; // "1.0×"

    // Registers a switch and wires its button to Toggle; returns its index.
    size_t Add(Switch s);
    void Toggle(size_t index);
    bool IsOn(size_t index) const;
    // The switch of that key, or null.
    const Switch* Find(const std::string& key) const;

    void Start() override;

private:
    void Show(const Switch& s, bool on) const;
    void ShowSteering(float value) const;
};
