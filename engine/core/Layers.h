#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The project's layer table. 0..5 are the engine's, 6..9 are scenery layers the game tells apart by
// number (7 props a body knocks over, 8 blocks that shatter, 9 confetti triggers), then the race
// layers it tests by name.
namespace Layer {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Scenery6 = 6;
inline constexpr int KnockOver = 7;
inline constexpr int BonusBlock = 8;
inline constexpr int Confetti = 9;
inline constexpr int Ground = 10;
inline constexpr int CheckPoint = 11;
inline constexpr int EndTrigger = 12;
inline constexpr int Obstracle = 13;
inline constexpr int NoAirZone = 14;
inline constexpr int Coins = 15;
inline constexpr int Ragdoll = 16; // bodies of a knocked-off rider
inline constexpr int Count = 32;
} // namespace Layer

struct LayerMask {
    std::uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t v) : value(v) {}
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u) != 0; }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr bool operator==(const LayerMask&) const = default;

    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Of(int layer) { return LayerMask(1u << layer); }
    // Every layer but "Ignore Raycast": what a ray sees unless told otherwise.
    static constexpr LayerMask DefaultRaycastLayers() { return LayerMask(~(1u << Layer::IgnoreRaycast)); }
    // Unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    // -1 for a name that is not in the table.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer.
    static std::string LayerToName(int layer);
};

// Tags the scenes use; "Untagged" is every object's tag until content sets one.
namespace Tags {
inline constexpr const char* Untagged = "Untagged";
bool IsKnown(std::string_view tag);
} // namespace Tags

} // namespace engine
