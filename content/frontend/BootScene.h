#pragma once

namespace engine {
class Scene;
}

namespace content {

// Build index 0: the long-lived services behind a short splash, which opens the main menu as soon as
// the services have started.
void BuildBootScene(engine::Scene& scene);

} // namespace content
