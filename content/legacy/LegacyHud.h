#pragma once
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class Transform;
} // namespace engine

class UIManager;

namespace content {

// What the level's other objects need of the HUD.
struct LegacyHudParts {
    UIManager* manager = nullptr;
    engine::Text* levelCountText = nullptr; // the level sequence's "Level n"
    engine::Button* startButton = nullptr;
    engine::Button* continueButton = nullptr;
};

// The glider HUD of a level: coins, level, start panel with the character buttons, countdown, the steering
// ring, the pop-up, the win and fail screens and the cover.
LegacyHudParts BuildLegacyHud(const std::string& levelName);

// Shared look of the glider mode's buttons: a rounded image with a label, anchored on its parent.
engine::Button& LegacyButton(const std::string& name, engine::Transform* parent, const std::string& label,
                             float anchorX, float anchorY, float width, float height, unsigned colour);

} // namespace content
