/*
 * Places a UI rectangle relative to its parent by storing anchors, pivot and size, and derives its
 * local extent from them on request.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Transform.h"

namespace engine {

Vector2 UiRect::anchoredPosition() const
{
    Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

void UiRect::SetAnchoredPosition(Vector2 p)
{
    Vector3 old = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, old.z});
}

void UiRect::SetAnchored(Vector2 anchor, Vector2 position, Vector2 size)
{
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = anchor;
    sizeDelta = size;
    SetAnchoredPosition(position);
}

void UiRect::SetStretch(float left, float bottom, float right, float top)
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Margins 10 left and 30 right in a parent 200 wide give width 160 and position -10, so the
    // centre lies at 90 and the rectangle spans 10 to 170.
    sizeDelta = {-(left + right), -(bottom + top)};
    SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

Rect UiRect::LocalRect(Vector2 parentSize) const
{
    float w = (anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y;
    return {-w * pivot.x, -h * pivot.y, w, h};
}

} // namespace engine
