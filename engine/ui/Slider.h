#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Image;

// A horizontal value control on an object that also carries a Button and a graphic that takes hits:
// pressing or dragging along the object's rectangle sets the value from where the pointer is, and
// Step moves it by `step` (the keys and the pad do that through the button's sideways call). The value
// is shown by a fill image's amount and by the handle's place across the rectangle.
class Slider final : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float step = 0.1f; // values snap to min + k·step
    Ref<Image> fill;
    Ref<GameObject> handle; // its UiRect's anchors move across 0..1 of the slider

    Event<float> onValueChanged;

    float value() const { return current; }
    float normalizedValue() const;
    // Clamps and snaps; fires onValueChanged when the value changes. Shows the value either way.
    void SetValue(float v);
    // As SetValue, without onValueChanged: for showing a stored value.
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t);
    void Step(int direction);

    void Awake() override;

private:
    float Snapped(float v) const;
    void Show();
    float current = 0.0f;
};

} // namespace engine
