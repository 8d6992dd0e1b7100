#pragma once

namespace content {

// How much larger the larger-text setting draws the interface's text, where its box has room.
inline constexpr float kLargerText = 1.25f;

// Sets the running engine's interface text to the size the player's setting asks for. Every scene does
// it as it is built, and the settings switch when it flips.
void ApplyTextSize();

} // namespace content
