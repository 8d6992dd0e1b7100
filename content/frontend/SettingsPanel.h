#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class Main_Menu_Ui_Manager;
class SettingSwitches;

namespace content {

// The gear at the top right and the panel that grows below it, one column the keys walk down: sound,
// vibration and the player's own settings a row each, the steering slider and the three pages. Sets the
// menu's panel fields and fills `switches`. Returns the group holding the gear and the panel.
engine::GameObject& BuildSettingsPanel(engine::Transform* root, Main_Menu_Ui_Manager& menu, SettingSwitches& switches);

} // namespace content
