/*
 * Poses a model by sampling one clip time onto a stored list of objects, so Get must fill the list
 * before SetPoseAtTime runs.
 */
#include "game/frontend/SetCharacterAsAnim.h"

#include "engine/core/GameObject.h"

namespace {

void Collect(engine::GameObject& object, std::vector<engine::Ref<engine::GameObject>>& out)
{
    out.emplace_back(&object);
    // An inactive child is skipped together with everything below it.
    for (int i = 0; i < object.transform().childCount(); ++i)
        if (engine::GameObject& child = object.transform().GetChild(i)->gameObject(); child.activeSelf())
            Collect(child, out);
}

} // namespace

void SetCharacterAsAnim::Get()
{
    children.clear();
    Collect(gameObject(), children);
}

void SetCharacterAsAnim::SetPoseAtTime()
{
    if (!clip)
        return;
    for (auto& child : children)
        if (child)
            clip->Sample(*child, time);
}
