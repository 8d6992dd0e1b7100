/*
 * Holds a value snapped to a range and step, and mirrors it in the fill amount and the handle's
 * anchors. Changes pass through Snapped before they are stored and through Show afterwards. Step
 * and SetNormalizedValue go through SetValue, so they notify listeners as it does.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::Awake()
{
    if (Button* button = gameObject().GetComponent<Button>()) {
        // The callback lives on the button, so it checks the Ref before each use. While it is set,
        // UiFocus sends left and right here instead of moving the focus.
        Ref<Slider> self = this;
        button->onSideways = [self](int direction) {
            if (self)
                self->Step(direction);
        };
    }
    current = Snapped(current);
    Show();
}

float Slider::normalizedValue() const
{
    return maxValue > minValue ? Mathf::Clamp01((current - minValue) / (maxValue - minValue)) : 0.0f;
}

float Slider::Snapped(float v) const
{
    // std::clamp would let NaN through, since its comparisons with NaN are false.
    if (std::isnan(v))
        v = minValue;
    v = std::clamp(v, minValue, std::max(minValue, maxValue));
    // Rounding can pass the maximum: for 0..1 with a step of 0.6, 1 rounds to 1.2 and is cut back
    // to 1.
    if (step > 0.0f)
        v = std::min(minValue + std::round((v - minValue) / step) * step, std::max(minValue, maxValue));
    return v;
}

void Slider::SetValueWithoutNotify(float v)
{
    current = Snapped(v);
    Show();
}

void Slider::SetValue(float v)
{
    const float before = current;
    SetValueWithoutNotify(v);
    // Compares snapped values, so a drag within one step stays silent.
    if (current != before)
        onValueChanged.Invoke(current);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + Mathf::Clamp01(t) * (maxValue - minValue)); }

void Slider::Step(int direction)
{
    if (direction != 0)
        SetValue(current + (direction > 0 ? step : -step));
}

void Slider::Show()
{
    const float t = normalizedValue();
    if (Image* image = fill.get())
        image->fillAmount = t;
    if (GameObject* h = handle.get())
        if (UiRect* r = h->GetComponent<UiRect>()) {
            r->anchorMin.x = t;
            r->anchorMax.x = t;
        }
}

} // namespace engine
