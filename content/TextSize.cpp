/*
 * Sets the text scale outright instead of multiplying it, so repeated calls still give 1.25 or 1.
 */
#include "content/TextSize.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/progress/PlayerSettings.h"

namespace content {

void ApplyTextSize()
{
    engine::UiSystem::Of(engine::Engine::CurrentRef()).textScale = PlayerSettings::LargerText() ? kLargerText : 1.0f;
}

} // namespace content
