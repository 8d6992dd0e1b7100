/*
 * Holds the titles and island colours of the menu's ten planets and hands them out as one
 * read-only table.
 */
#include "content/frontend/MenuTuning.h"

namespace content {

const std::array<ShowcasePlanet, kShowcasePlanets>& ShowcasePlanets()
{
    auto rgb = [](unsigned v) { return engine::Color::FromRGB(v); };
    // Built on the first call and then shared, so the returned reference stays valid. Rows are
    // told apart by position alone: swapping two gives each planet the other's title and colours.
    static const std::array<ShowcasePlanet, kShowcasePlanets> planets = {{
        {"GREEN HILLS", rgb(0x6CC24A), rgb(0x8D6E4A), rgb(0x2E7D32), rgb(0x8D6E63)},
        {"DUNE DESERT", rgb(0xE7C27D), rgb(0xB9844B), rgb(0x5E9E4A), rgb(0xC97B3B)},
        {"LAVA PEAKS", rgb(0x3B3434), rgb(0xFF6D00), rgb(0x212121), rgb(0xFF9100)},
        {"TALL GRASS", rgb(0x9CCC65), rgb(0x7B5E3B), rgb(0x558B2F), rgb(0xF9A825)},
        {"KRYPTO", rgb(0x263A3F), rgb(0x00BFA5), rgb(0x64FFDA), rgb(0x00E5FF)},
        {"RETRO WAVE", rgb(0x2B1B4A), rgb(0xFF4081), rgb(0x00E5FF), rgb(0xFFEA00)},
        {"CANDY LAND", rgb(0xFFB3D1), rgb(0xE56FA0), rgb(0x81D4FA), rgb(0xFFF176)},
        {"SNOW CAPS", rgb(0xF5F9FC), rgb(0xAFC3D6), rgb(0x2E5E4E), rgb(0xFFFFFF)},
        {"DEEP FOREST", rgb(0x3E7B3A), rgb(0x5D4037), rgb(0x1B5E20), rgb(0x795548)},
        {"OCEAN REEF", rgb(0xF2DDA4), rgb(0x29B6F6), rgb(0xFF7043), rgb(0x26A69A)},
    }};
    return planets;
}

} // namespace content
