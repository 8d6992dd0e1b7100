/*
 * Shows a button's state as a tint on its target graphic and fires onClick when a click reaches an
 * enabled, interactable button. The press itself lives in UiSystem, which isPressed asks.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Button::Awake()
{
    if (!targetGraphic)
        targetGraphic = gameObject().GetComponent<Graphic>();
}

bool Button::isPressed() const
{
    UiSystem* ui = gameObject().engine().GetSystem<UiSystem>();
    return ui && ui->pressedButton() == this && ui->pressedOverButton();
}

void Button::RefreshTint()
{
    // Interactable is tested before the press, so a disabled button keeps its disabled tint while
    // held.
    Graphic* g = targetGraphic.get();
    if (!g)
        return;
    if (!interactable)
        g->tint = disabledColor;
    else if (isPressed())
        g->tint = pressedColor;
    else
        g->tint = normalColor;
}

void Button::Click()
{
    if (!interactable || !isActiveAndEnabled())
        return;
    onClick.Invoke();
}

void Button::OnDisable()
{
    // Ignores the press, so the pressed tint does not outlast the disabling.
    if (Graphic* g = targetGraphic.get())
        g->tint = interactable ? normalColor : disabledColor;
}

} // namespace engine
