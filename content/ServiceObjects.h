#pragma once

namespace content {

// The long-lived services of the boot scene: the ad service, the analytics and attribution start-ups
// (all kept across loads) and the push start-up, which lives with the boot scene.
void BootServices();
// A race scene started on its own (`--scene 2`) brings the ad service it calls, unless one runs already.
void EnsureAdService();

} // namespace content
