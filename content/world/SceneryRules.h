#pragma once

namespace content {

// The race scenes' collision rules for scenery: a shatter's fragments (on the bonus-block layer) fly
// through one another and meet only the world, so 512 of them cost a step what 512 falling boxes do.
void ApplySceneryCollisionRules();

} // namespace content
