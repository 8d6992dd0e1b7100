/*
 * Turns off collisions between two objects of the bonus-block layer, leaving other layer pairs
 * alone.
 */
#include "content/world/SceneryRules.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"

namespace content {

void ApplySceneryCollisionRules()
{
    engine::Physics::IgnoreLayerCollision(engine::Layer::BonusBlock, engine::Layer::BonusBlock);
}

} // namespace content
