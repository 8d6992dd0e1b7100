/*
 * Holds the visual theme of eleven planets and hands out one by level type. The table is built the
 * first time a look is requested: each entry is filled by hand with sky, fog, light, terrain, gate
 * and prop colours plus style choices, then one last pass lowers the light levels of all entries
 * together. After that the table is constant and shared, so callers get a reference to the same
 * entry each time. An entry's place in the array is its only link to a level type, so the order of
 * the blocks matters.
 */
#include "content/world/PlanetLook.h"

#include <array>

namespace content {

namespace {

using engine::Color;

// Takes a packed 0xRRGGBB number, so 0xFB8C00 is red FB, green 8C and blue 00. The short name
// keeps the palette rows below on one line.
Color C(unsigned rgb) { return Color::FromRGB(rgb); }

// Builds a terrain palette from ten packed colours matched purely by position. They share one
// type, so two swapped arguments still compile and simply paint the wrong surfaces; check the
// order here before editing a row. The braces pass them on in the same order, which therefore has
// to agree with TerrainColors.
TerrainColors Ground(unsigned run, unsigned ramp, unsigned lip, unsigned landing, unsigned flat, unsigned berm,
                     unsigned flank, unsigned flankHigh, unsigned track, unsigned edge)
{
    return {C(run), C(ramp), C(lip), C(landing), C(flat), C(berm), C(flank), C(flankHigh), C(track), C(edge)};
}

// Fills the whole table in one go. The index used for each block is the numeric value of its
// LevelType, because LookOf casts the type straight to an index. Moving a block to another index
// gives its look to a different planet.
std::array<PlanetLook, 11> MakeLooks()
{
    // A field that a block doesn't assign keeps whatever PlanetLook itself gives it. The size 11
    // is repeated in this function's return type, in LookOf's table and in its range check, so a
    // new planet means changing all of them together.
    std::array<PlanetLook, 11> l;

    // Entry 0 is also what LookOf returns for a type outside the table, so changes here show up
    // there too. It has to be a reference, as in each block below: a copy would be filled in and
    // then dropped, leaving the array entry untouched.
    PlanetLook& green = l[0];
    green.name = "Green";
    green.skyTop = C(0x3E8EDE), green.skyHorizon = C(0xCDEBFA), green.skyBottom = C(0xE3F2D9);
    // The same value as skyHorizon, so ground lost in full fog takes the colour of the sky's
    // horizon. The fog distances and sky exponent aren't set for this planet and stay at
    // PlanetLook's own values.
    green.fog = C(0xCDEBFA);
    green.ambient = Color(0.5f, 0.55f, 0.6f);
    green.sunEuler = {48, -35, 0}, green.sunColor = Color(1.0f, 0.96f, 0.88f);
    // This planet takes both terrain palettes from shared functions instead of listing them, so a
    // change to those functions alters this look as well.
    green.ground = GreenTerrainColors();
    green.startEnd = GreenStartEndColors();
    green.lipEdge = C(0xFFF3C4);
    green.gateA = C(0x1E88E5), green.gateB = C(0xFAFAFA), green.gatePosts = C(0xFB8C00);
    green.startA = C(0x43A047), green.startB = C(0xFDD835);
    green.props = PropStyle::Pines;
    green.propA = C(0x2E7D32), green.propB = C(0x388E3C), green.propC = C(0x7A4E2D);
    green.flanks = FlankStyle::Hills;
    green.pattern = GroundPattern::Facets;
    // With no effect chosen, effectA and effectB are left unassigned. Switching to another style
    // means setting them too, as the blocks with an effect do.
    green.effect = EffectStyle::None;

    PlanetLook& desert = l[1];
    desert.name = "Desert";
    desert.skyTop = C(0x4F9BD9), desert.skyHorizon = C(0xF6D9A8), desert.skyBottom = C(0xE9C48A);
    // Only four planets set this: desert, lava, krypto and retro, with values from 2.0 to 3.0. The
    // others keep PlanetLook's own exponent.
    desert.skyExponent = 2.2f;
    desert.fog = C(0xF0D3A0), desert.fogStart = 700, desert.fogEnd = 3800;
    desert.ambient = Color(0.6f, 0.52f, 0.45f);
    desert.sunEuler = {62, 20, 0}, desert.sunColor = Color(1.0f, 0.9f, 0.72f);
    desert.ground = Ground(0xEFC98A, 0xC9773B, 0x8C4A24, 0xF3D296, 0xF3D79C, 0xD9A55A, 0xE2A85C, 0xC98A45, 0xC98A4E, 0xFFF1D6);
    // In each planet that lists its colours through Ground, the start and end palette repeats the
    // ramp, lip, both flank and edge colours of the main one. Only run, landing, flat, berm and
    // track may differ, so a change to one of the repeated colours has to be made in both rows to
    // keep the pieces matching.
    desert.startEnd = Ground(0xF0CD8A, 0xC9773B, 0x8C4A24, 0xF5D898, 0xF8E4B8, 0xDDAA60, 0xE2A85C, 0xC98A45, 0xD39A5E, 0xFFF1D6);
    // Equal to the last colour of the two rows above. The two values are stored separately, so
    // recolouring one doesn't carry over to the other.
    desert.lipEdge = C(0xFFF1D6);
    desert.gateA = C(0xD84315), desert.gateB = C(0xFFF3E0), desert.gatePosts = C(0x5D4037);
    desert.startA = C(0xBF360C), desert.startB = C(0xFFE0B2);
    desert.props = PropStyle::Cacti;
    desert.propA = C(0x4E8C3A), desert.propB = C(0x6AA84F), desert.propC = C(0xB5743A);
    desert.flanks = FlankStyle::Dunes;
    desert.pattern = GroundPattern::Ripples;
    desert.effect = EffectStyle::Sand;
    // The fourth number is alpha. The brightness pass at the end touches only ambient and
    // sunColor, so effect colours reach callers exactly as written here.
    desert.effectA = Color(0.95f, 0.82f, 0.6f, 0.55f), desert.effectB = Color(0.85f, 0.7f, 0.5f, 0.45f);

    PlanetLook& lava = l[2];
    lava.name = "Lava";
    lava.skyTop = C(0x2A0F12), lava.skyHorizon = C(0xE2572B), lava.skyBottom = C(0x3A1A14);
    lava.skyExponent = 2.6f;
    lava.fog = C(0x8C3A24), lava.fogStart = 500, lava.fogEnd = 3200;
    lava.ambient = Color(0.55f, 0.35f, 0.3f);
    lava.sunEuler = {30, 150, 0}, lava.sunColor = Color(1.0f, 0.62f, 0.4f);
    lava.ground = Ground(0x3A2C2A, 0xB23A1C, 0xFF7A1A, 0x46362F, 0x6A5650, 0x352A28, 0x2B2120, 0x1C1514, 0x6E5A52, 0xFF7A1A);
    lava.startEnd = Ground(0x4A3B38, 0xB23A1C, 0xFF7A1A, 0x5A4843, 0x7A645C, 0x3E3230, 0x2B2120, 0x1C1514, 0x7E6A60, 0xFF7A1A);
    // Here the lip edge is deliberately its own value, not the terrain edge colour 0xFF7A1A; the
    // Fallguys and Krypto blocks differ in the same way.
    lava.lipEdge = C(0xFFB300);
    lava.gateA = C(0xFF6F00), lava.gateB = C(0x212121), lava.gatePosts = C(0x424242);
    lava.startA = C(0xFF3D00), lava.startB = C(0x263238);
    lava.props = PropStyle::LavaRocks;
    lava.propA = C(0x3B2F2C), lava.propB = C(0x55433E), lava.propC = C(0xFF6A13);
    lava.flanks = FlankStyle::Craters;
    lava.pattern = GroundPattern::Cracks;
    lava.effect = EffectStyle::Embers;
    lava.effectA = Color(1.0f, 0.55f, 0.12f, 1.0f), lava.effectB = Color(1.0f, 0.85f, 0.3f, 1.0f);

    PlanetLook& high = l[3];
    high.name = "HighGrass";
    high.skyTop = C(0x5C9CE6), high.skyHorizon = C(0xE9F5C9), high.skyBottom = C(0xC8E39A);
    high.fog = C(0xE0EFC0), high.fogStart = 800, high.fogEnd = 4000;
    high.ambient = Color(0.55f, 0.58f, 0.45f);
    high.sunEuler = {40, 60, 0}, high.sunColor = Color(1.0f, 0.95f, 0.8f);
    high.ground = Ground(0xC4B84A, 0xB5793A, 0x6E4A22, 0xD0C45A, 0xDCD27A, 0x9DA83A, 0x98A83A, 0x6F8A2A, 0x9E7E4C, 0xFFFDE7);
    high.startEnd = Ground(0xD3C86A, 0xB5793A, 0x6E4A22, 0xDCD27A, 0xEDE6B8, 0xA5AE44, 0x98A83A, 0x6F8A2A, 0xB09060, 0xFFFDE7);
    high.lipEdge = C(0xFFFDE7);
    high.gateA = C(0xF9A825), high.gateB = C(0xFFFFFF), high.gatePosts = C(0x6D4C41);
    high.startA = C(0x689F38), high.startB = C(0xFFEE58);
    high.props = PropStyle::TallGrass;
    high.propA = C(0x8DBF2E), high.propB = C(0xB5D63C), high.propC = C(0xE8C547);
    high.flanks = FlankStyle::Meadow;
    high.pattern = GroundPattern::Facets;
    high.effect = EffectStyle::Pollen;
    high.effectA = Color(1.0f, 0.95f, 0.6f, 0.9f), high.effectB = Color(1.0f, 1.0f, 0.85f, 0.8f);

    PlanetLook& fall = l[4];
    fall.name = "Fallguys";
    fall.skyTop = C(0x7E57C2), fall.skyHorizon = C(0xF8BBD0), fall.skyBottom = C(0xFFE0F0);
    // Only the fog colour is set; the start and end distances stay at PlanetLook's own values, as
    // for the green planet.
    fall.fog = C(0xF3C6E4);
    fall.ambient = Color(0.62f, 0.55f, 0.65f);
    fall.sunEuler = {55, -60, 0}, fall.sunColor = Color(1.0f, 0.95f, 1.0f);
    // Flat and track share 0xFFF59D here, so they show no colour difference on ordinary pieces;
    // the start and end row splits them into 0xFFFFFF and 0xFFF8C0.
    fall.ground = Ground(0xFF8AC8, 0xFFD54F, 0x7C4DFF, 0x80DEEA, 0xFFF59D, 0xB388FF, 0x9575CD, 0x7E57C2, 0xFFF59D, 0x7C4DFF);
    fall.startEnd = Ground(0xFFB0D9, 0xFFD54F, 0x7C4DFF, 0x80DEEA, 0xFFFFFF, 0xB388FF, 0x9575CD, 0x7E57C2, 0xFFF8C0, 0x7C4DFF);
    fall.lipEdge = C(0xFFFFFF);
    fall.gateA = C(0xFF4081), fall.gateB = C(0xFFEB3B), fall.gatePosts = C(0x7C4DFF);
    fall.startA = C(0x00E5FF), fall.startB = C(0xFF4081);
    fall.props = PropStyle::Bumpers;
    fall.propA = C(0xFF4081), fall.propB = C(0x00E5FF), fall.propC = C(0xFFEB3B);
    fall.flanks = FlankStyle::Meadow;
    fall.pattern = GroundPattern::Stripes;
    fall.effect = EffectStyle::Sparkles;
    fall.effectA = Color(1.0f, 0.6f, 0.9f, 1.0f), fall.effectB = Color(0.6f, 0.95f, 1.0f, 1.0f);

    PlanetLook& krypto = l[5];
    krypto.name = "Krypto";
    krypto.skyTop = C(0x0B0630), krypto.skyHorizon = C(0x4A1D7A), krypto.skyBottom = C(0x12082B);
    krypto.skyExponent = 2.0f;
    krypto.fog = C(0x2E1552), krypto.fogStart = 600, krypto.fogEnd = 3600;
    krypto.ambient = Color(0.42f, 0.4f, 0.6f);
    krypto.sunEuler = {35, -120, 0}, krypto.sunColor = Color(0.7f, 1.0f, 0.8f);
    krypto.ground = Ground(0x3E2A66, 0x2BD98B, 0x00FFA3, 0x4A3476, 0x7B5EAD, 0x3E2A66, 0x33245A, 0x221843, 0x7E62B2, 0x39FF9E);
    // The reverse of Fallguys: flat and track differ slightly in the main row but are both
    // 0x8C70BE here.
    krypto.startEnd = Ground(0x4A3476, 0x2BD98B, 0x00FFA3, 0x55407F, 0x8C70BE, 0x4A3476, 0x33245A, 0x221843, 0x8C70BE, 0x39FF9E);
    krypto.lipEdge = C(0x69FFC8);
    krypto.gateA = C(0x00E676), krypto.gateB = C(0x1A1036), krypto.gatePosts = C(0x7C4DFF);
    krypto.startA = C(0x00E676), krypto.startB = C(0xB388FF);
    krypto.props = PropStyle::Crystals;
    krypto.propA = C(0x39FF9E), krypto.propB = C(0x8F6BFF), krypto.propC = C(0x2A1B4D);
    krypto.flanks = FlankStyle::Craters;
    krypto.pattern = GroundPattern::Facets;
    krypto.effect = EffectStyle::Sparkles;
    krypto.effectA = Color(0.4f, 1.0f, 0.7f, 1.0f), krypto.effectB = Color(0.75f, 0.6f, 1.0f, 1.0f);

    PlanetLook& retro = l[6];
    retro.name = "Retro";
    retro.skyTop = C(0x14052E), retro.skyHorizon = C(0xFF3FA4), retro.skyBottom = C(0x2A0A40);
    retro.skyExponent = 3.0f;
    retro.fog = C(0x5A1466), retro.fogStart = 700, retro.fogEnd = 3800;
    retro.ambient = Color(0.5f, 0.4f, 0.6f);
    retro.sunEuler = {20, 0, 0}, retro.sunColor = Color(1.0f, 0.6f, 0.85f);
    retro.ground = Ground(0x1A0933, 0xFF2E97, 0x00F0FF, 0x220C42, 0x46207F, 0x1E0B3D, 0x1A0933, 0x0E0420, 0x3A1670, 0x00F0FF);
    retro.startEnd = Ground(0x220C42, 0xFF2E97, 0x00F0FF, 0x2B1055, 0x5A2D99, 0x24104A, 0x1A0933, 0x0E0420, 0x46207F, 0x00F0FF);
    retro.lipEdge = C(0x00F0FF);
    retro.gateA = C(0xFF2E97), retro.gateB = C(0x00F0FF), retro.gatePosts = C(0xFFE600);
    retro.startA = C(0xFF2E97), retro.startB = C(0xFFE600);
    retro.props = PropStyle::Neon;
    retro.propA = C(0x00F0FF), retro.propB = C(0xFF2E97), retro.propC = C(0xFFE600);
    retro.flanks = FlankStyle::Mountains;
    retro.pattern = GroundPattern::Checker;
    // Like green, this planet has no effect and leaves both effect colours unassigned.
    retro.effect = EffectStyle::None;

    PlanetLook& candy = l[7];
    candy.name = "Candy";
    candy.skyTop = C(0xFF8FC8), candy.skyHorizon = C(0xFFE3F1), candy.skyBottom = C(0xFFD1E8);
    candy.fog = C(0xFFD9EC), candy.fogStart = 800, candy.fogEnd = 4000;
    candy.ambient = Color(0.65f, 0.55f, 0.6f);
    candy.sunEuler = {50, 30, 0}, candy.sunColor = Color(1.0f, 0.96f, 0.96f);
    // The flanks reuse the run and ramp colours, 0xB8F0DC and 0x8FE3C9. They are separate
    // arguments, so changing the run alone would make it stand apart from the flank beside it.
    candy.ground = Ground(0xB8F0DC, 0x8FE3C9, 0xFF5C8A, 0xC6F3E3, 0xFFFFFF, 0xFF8FC0, 0xB8F0DC, 0x8FE3C9, 0xFFB3D6, 0xFFFFFF);
    candy.startEnd = Ground(0xC6F3E3, 0x8FE3C9, 0xFF5C8A, 0xD2F6EA, 0xFFFFFF, 0xFF9CC8, 0xB8F0DC, 0x8FE3C9, 0xFFD1E6, 0xFFFFFF);
    candy.lipEdge = C(0xFFFFFF);
    candy.gateA = C(0xFF3D7F), candy.gateB = C(0xFFFFFF), candy.gatePosts = C(0x7ED6B8);
    candy.startA = C(0xFF3D7F), candy.startB = C(0xFFFFFF);
    candy.props = PropStyle::Candy;
    candy.propA = C(0xFF2D6F), candy.propB = C(0xFFFFFF), candy.propC = C(0x6FD9B6);
    candy.flanks = FlankStyle::Meadow;
    candy.pattern = GroundPattern::Stripes;
    candy.effect = EffectStyle::Sparkles;
    candy.effectA = Color(1.0f, 0.7f, 0.85f, 1.0f), candy.effectB = Color(1.0f, 1.0f, 1.0f, 1.0f);

    PlanetLook& snow = l[8];
    snow.name = "Snow";
    snow.skyTop = C(0x6A8FB8), snow.skyHorizon = C(0xE4EEF5), snow.skyBottom = C(0xF2F6FA);
    snow.fog = C(0xDDE7F0), snow.fogStart = 600, snow.fogEnd = 3400;
    snow.ambient = Color(0.62f, 0.66f, 0.74f);
    snow.sunEuler = {25, -70, 0}, snow.sunColor = Color(0.92f, 0.95f, 1.0f);
    snow.ground = Ground(0xFFFFFF, 0x9FD3F0, 0x5BA6D6, 0xF4F8FC, 0xFFFFFF, 0xDCE8F2, 0xE8F0F7, 0x9FB3C8, 0xC5D7E8, 0x1E88E5);
    // Run and flat are already pure white in the main row and can't go lighter, so only landing,
    // berm and track change here, and by small steps.
    snow.startEnd = Ground(0xFFFFFF, 0x9FD3F0, 0x5BA6D6, 0xF2F7FB, 0xFFFFFF, 0xE2ECF5, 0xE8F0F7, 0x9FB3C8, 0xCFDFEE, 0x1E88E5);
    snow.lipEdge = C(0x1E88E5);
    snow.gateA = C(0xE53935), snow.gateB = C(0xFFFFFF), snow.gatePosts = C(0x455A64);
    snow.startA = C(0x1565C0), snow.startB = C(0xFFFFFF);
    snow.props = PropStyle::IceSpikes;
    snow.propA = C(0xA8DDF7), snow.propB = C(0xDFF4FF), snow.propC = C(0x2E5E4E);
    snow.flanks = FlankStyle::Mountains;
    snow.pattern = GroundPattern::Ice;
    snow.effect = EffectStyle::Snowfall;
    snow.effectA = Color(1.0f, 1.0f, 1.0f, 0.95f), snow.effectB = Color(0.9f, 0.95f, 1.0f, 0.85f);

    PlanetLook& forest = l[9];
    forest.name = "Forest";
    forest.skyTop = C(0x4D7FA8), forest.skyHorizon = C(0xBFD8C4), forest.skyBottom = C(0x8FB08A);
    forest.fog = C(0xA9C4A8), forest.fogStart = 500, forest.fogEnd = 3000;
    forest.ambient = Color(0.45f, 0.52f, 0.45f);
    forest.sunEuler = {58, 100, 0}, forest.sunColor = Color(1.0f, 0.92f, 0.78f);
    forest.ground = Ground(0x5E8234, 0xA0703C, 0x5D3B1E, 0x6E923C, 0x8CAE52, 0x4F6F2A, 0x2F5A2A, 0x1E3F1E, 0x8A6A42, 0xF4E3B5);
    // The flat colour moves from green 0x8CAE52 to tan 0xB9A57A, a clearer break from the main row
    // than the other changes here.
    forest.startEnd = Ground(0x6E923C, 0xA0703C, 0x5D3B1E, 0x7DA044, 0xB9A57A, 0x587A30, 0x2F5A2A, 0x1E3F1E, 0x9A7A52, 0xF4E3B5);
    forest.lipEdge = C(0xF4E3B5);
    forest.gateA = C(0x8D6E63), forest.gateB = C(0xFFF8E1), forest.gatePosts = C(0x4E342E);
    forest.startA = C(0x33691E), forest.startB = C(0xFFCA28);
    forest.props = PropStyle::Forest;
    forest.propA = C(0x1E5B2A), forest.propB = C(0x2F7A36), forest.propC = C(0x5D3B1E);
    forest.flanks = FlankStyle::Hills;
    forest.pattern = GroundPattern::Facets;
    forest.effect = EffectStyle::Leaves;
    forest.effectA = Color(0.95f, 0.55f, 0.15f, 1.0f), forest.effectB = Color(0.8f, 0.3f, 0.1f, 1.0f);

    PlanetLook& water = l[10];
    water.name = "Water";
    water.skyTop = C(0x1C8ED8), water.skyHorizon = C(0xB9F0F5), water.skyBottom = C(0x5CC6D8);
    water.fog = C(0xA6E6EE), water.fogStart = 800, water.fogEnd = 4000;
    water.ambient = Color(0.5f, 0.6f, 0.65f);
    water.sunEuler = {52, -10, 0}, water.sunColor = Color(1.0f, 0.97f, 0.9f);
    // A sandbar through the shallows: a lane of dry sand through wet turquoise sand, darker sand on the
    // ramps, the banks dry.
    water.ground = Ground(0x5CC4C0, 0xE5AE62, 0x9C6B3A, 0x72CEC8, 0xBFEAE2, 0xEBD49A, 0x1F9FC9, 0x0F77A8, 0xF2E0B4, 0xFFFFFF);
    // Run, landing, flat and track are lighter than in the main row, while the dry bank colour
    // stays the same.
    water.startEnd = Ground(0x7FD1C8, 0xE5AE62, 0x9C6B3A, 0x98DCD2, 0xE0F5F0, 0xEBD49A, 0x1F9FC9, 0x0F77A8, 0xF5E8C4, 0xFFFFFF);
    water.lipEdge = C(0xFFFFFF);
    water.gateA = C(0x00ACC1), water.gateB = C(0xFFFFFF), water.gatePosts = C(0xFFB300);
    water.startA = C(0x0097A7), water.startB = C(0xFFF176);
    water.props = PropStyle::Corals;
    water.propA = C(0xFF7F6B), water.propB = C(0xFFB74D), water.propC = C(0x2E9D6A);
    water.flanks = FlankStyle::Sea;
    water.pattern = GroundPattern::Ripples;
    water.effect = EffectStyle::Bubbles;
    water.effectA = Color(0.85f, 0.97f, 1.0f, 0.7f), water.effectB = Color(1.0f, 1.0f, 1.0f, 0.5f);

    // Lit flat ground should land near its own colour, not burn out to white.
    for (PlanetLook& look : l) {
        // Scales red, green and blue and leaves alpha alone. Sky, fog, terrain and prop colours
        // don't go through it.
        auto dim = [](const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); };
        // The light values in the blocks above are therefore before scaling: green's ambient of
        // 0.5, 0.55, 0.6 ends up as 0.4, 0.44, 0.48. To get a wanted final value, divide it by 0.8
        // before writing it in the table.
        look.ambient = dim(look.ambient, 0.8f);
        // Sunlight gets its own factor, so a full 1.0 channel becomes 0.78. Both factors multiply
        // what is stored, so this loop must run once per table; a second pass would take ambient
        // down to 0.64 of its written value.
        look.sunColor = dim(look.sunColor, 0.78f);
    }
    // The table leaves here already dimmed, so LookOf has nothing to adjust per call.
    return l;
}

} // namespace

// Returns a reference into a table that lives until the program ends, so callers may hold on to it
// but can't alter it.
const PlanetLook& LookOf(LevelType type)
{
    // Built on the first call and reused afterwards; the language guarantees that simultaneous
    // first calls still build it only once.
    static const std::array<PlanetLook, 11> looks = MakeLooks();
    auto i = static_cast<int>(type);
    // The check is made on a signed int before the conversion to size_t, so a negative value is
    // caught instead of turning into a huge index. Types 0 to 10 pick their own entry; -1 or 11
    // gives entry 0, the green look.
    return looks[static_cast<size_t>(i >= 0 && i < 11 ? i : 0)];
}

} // namespace content
