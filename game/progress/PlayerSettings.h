#pragma once

// The settings a player picks in the menu's panel, read where the game uses them. A stored value the
// panel never writes (a switch other than 0 or 1, a sensitivity out of range or not a number) reads as
// the nearest one it offers, with one log line naming the key; the stored value is left alone.
namespace PlayerSettings {

inline constexpr float kMinSteeringSensitivity = 0.5f;
inline constexpr float kMaxSteeringSensitivity = 2.0f;

// The race without camera shake, field-of-view changes, the crash vignette and the air gauge's pulse.
bool ReducedMotion();
// The race display in colours that stay apart for every common colour-vision deficiency.
bool ColourBlindSafe();
// The interface's text a quarter larger wherever its box has room.
bool LargerText();
// A race pauses when the window loses focus.
bool PauseOnFocusLoss();
// The player's fastest ride of a stage rides along as a ghost, and the gate shows how the ride compares.
bool Ghost();
// Scales the player's steering: 1 as the game comes, from half to double.
float SteeringSensitivity();

// Any on/off setting of the panel: 1 on, 0 off, missing (or anything else) whenMissing.
bool Switch(const char* key, bool whenMissing);
void SetSwitch(const char* key, bool on);
void SetSteeringSensitivity(float value);

} // namespace PlayerSettings
