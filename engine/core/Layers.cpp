/*
 * Translates between layer names, layer numbers and mask bits by scanning small fixed tables; a
 * layer's number is its position in the name table.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {

// The order must match the constants in namespace Layer: "Ground" sits at position 10 and
// Layer::Ground is 10.
constexpr std::array<std::string_view, 32> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "6", "KnockOver", "BonusBlock", "Confetti",
    "Ground", "CheckPoint", "EndTrigger", "Obstracle", "NoAirZone", "Coins", "Ragdoll", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", ""};

constexpr std::array<std::string_view, 8> kTags = {"Untagged", "Ground", "Boost", "Obstacle",
                                                    "Finish", "GameEnd", "Coin", "Player"};

} // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    LayerMask mask;
    for (auto n : names) {
        // Ground (10) and Coins (15) give 0x400 | 0x8000 = 0x8400; the -1 of an unknown name must
        // not reach the shift.
        int layer = NameToLayer(n);
        if (layer >= 0)
            mask.value |= 1u << layer;
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view name)
{
    if (name.empty())
        return -1;
    for (int i = 0; i < 32; ++i)
        if (kLayerNames[i] == name)
            return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    if (layer < 0 || layer >= 32)
        return "";
    return std::string(kLayerNames[layer]);
}

bool Tags::IsKnown(std::string_view tag)
{
    for (auto t : kTags)
        if (t == tag)
            return true;
    return false;
}

} // namespace engine
