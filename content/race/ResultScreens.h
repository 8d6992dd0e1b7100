#pragma once

namespace engine {
class Transform;
}
class UI_Manager;

namespace content {

// The three result screens on the race display's canvas: the reward pallet at a gate, the fail screen
// after a crash and the win screen at the finish, with the challenge panel over them, the quotes, the
// coin meters with their multiplier needles, and every button bound.
void BuildResultScreens(engine::Transform* canvas, UI_Manager& manager);

} // namespace content
