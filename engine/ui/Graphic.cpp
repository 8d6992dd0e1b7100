/*
 * Gives a graphic's object a UiRect if it lacks one, and by default hits the whole rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Graphic::Awake()
{
    if (!gameObject().GetComponent<UiRect>())
        gameObject().AddComponent<UiRect>();
}

bool Graphic::HitTest(const Rect& rect, Vector2 localPoint) const { return rect.Contains(localPoint); }

} // namespace engine
