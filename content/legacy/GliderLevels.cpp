/*
 * Holds the glider levels as data and returns them as one list. Each level function fills in a
 * design: a look, a width, rivals, an obstacle shape, a seed and the sections in riding order.
 * OnPlanet then replaces much of the look with a planet's palette before the design enters the
 * list. The section helpers cover up that one field holds degrees for three kinds of section and a
 * drop in units for the fourth.
 */
#include "content/legacy/LegacyTuning.h"
#include "content/world/PlanetLook.h"

namespace content {

using engine::Color;

namespace {

Color Hex(unsigned rgb) { return Color::FromRGB(rgb); }

// A level takes its sky, light, ground and scenery colours from a planet's palette; its obstacles, pads
// and fog distances stay its own.
LevelDesign OnPlanet(LevelDesign d, LevelType planet)
{
    // The design comes in by value, so this edits a copy. A sky, ambient light or sun angle set in
    // a level function is replaced here; to change those for a level, change the planet's look.
    const PlanetLook& p = LookOf(planet);
    d.look.skyTop = p.skyTop;
    d.look.skyHorizon = p.skyHorizon;
    d.look.skyBottom = p.skyBottom;
    d.look.fog = p.fog;
    d.look.ambient = p.ambient;
    d.look.sunEuler = p.sunEuler;
    d.look.ground = p.ground.run;
    d.look.groundSide = p.ground.flank;
    d.look.stripe = p.lipEdge;
    d.look.scenery = p.propA;
    return d;
}

// A positive slope runs downhill, in degrees, and length is measured along z: 120 at 6 degrees
// drops about 12.6.
CourseSection Slope(float length, float slope, int obstacles = 0, int coins = 0)
{
    return {SectionKind::Slope, length, slope, obstacles, coins};
}
// The kicker comes on top of the length: a ramp of 70 takes up 86.
CourseSection Ramp(float length, float slope, int coins = 0) { return {SectionKind::Ramp, length, slope, 0, coins}; }
CourseSection Boost(float length, float slope, int coins = 0) { return {SectionKind::Boost, length, slope, 0, coins}; }
// The drop counts from where the last piece ended. After a ramp that is the kicker's lip, about
// 5.8 up, so a drop of 10 lands about 4.2 below the ramp's foot.
CourseSection Gap(float length, float drop, int coins = 0) { return {SectionKind::Gap, length, drop, 0, coins}; }

LevelDesign Meadow()
{
    LevelDesign d;
    d.name = "Meadow Run";
    // Filled by position, so the values must keep the order of the look's members.
    d.look = {Hex(0x3E8EDE), Hex(0xCDEBFA), Hex(0xE3F2D9), Hex(0xCDEBFA), 300, 1500, Color(0.5f, 0.55f, 0.6f),
              Hex(0x7BC950), Hex(0x4E8A34), Hex(0xF5F5DC), Hex(0x8D8D8D), Hex(0xB0B0B0), Hex(0xFF8F00), Hex(0x2E7D32)};
    d.width = 70;
    d.rivals = 2;
    d.obstacleShape = ObstacleShape::Rock;
    // Seeds the placing of obstacles, coins and scenery; another number gives another layout of
    // the same sections.
    d.seed = 11;
    // The lengths add up to 870, plus 16 for the one kicker, so the finish strip starts at z =
    // 890.
    d.sections = {Slope(120, 6, 0, 6), Slope(160, 9, 2, 5), Boost(90, 6, 4), Slope(150, 10, 3),
                  Ramp(70, 8, 5), Gap(40, 10), Slope(160, 8, 3, 6), Slope(80, 4)};
    return d;
}

LevelDesign Desert()
{
    LevelDesign d;
    d.name = "Dune Drift";
    d.look = {Hex(0xE9A23B), Hex(0xFBE3B0), Hex(0xF3D08B), Hex(0xF8DDA8), 250, 1300, Color(0.62f, 0.55f, 0.45f),
              Hex(0xE8C07D), Hex(0xB98A4B), Hex(0xFFF3D6), Hex(0x9C6B3A), Hex(0xC49563), Hex(0x00B8D4), Hex(0xC7893E)};
    d.look.sunEuler = {35.0f, 20.0f, 0.0f};
    d.width = 64;
    d.rivals = 3;
    d.obstacleShape = ObstacleShape::Pillar;
    d.seed = 23;
    // In these designs a ramp is followed directly by a gap, which makes the kicker's lip the
    // take-off. A slope there would go on at the lip's height.
    d.sections = {Slope(110, 7, 0, 5), Slope(170, 10, 4, 6), Ramp(70, 9, 4), Gap(55, 12), Slope(140, 9, 4),
                  Boost(90, 7, 5), Slope(160, 11, 5, 6), Slope(80, 4)};
    return d;
}

LevelDesign Lava()
{
    LevelDesign d;
    d.name = "Ember Ridge";
    d.look = {Hex(0x3B1F2B), Hex(0xE0603A), Hex(0x5A1A12), Hex(0x9E3B2A), 200, 1100, Color(0.55f, 0.35f, 0.3f),
              Hex(0x4A3B3B), Hex(0x2A1E1E), Hex(0xFFB74D), Hex(0x1F1A1A), Hex(0xFF5722), Hex(0xFFEB3B), Hex(0x6D2B1F)};
    d.look.sunEuler = {25.0f, -60.0f, 0.0f};
    d.width = 58;
    d.rivals = 3;
    d.obstacleShape = ObstacleShape::Spikes;
    d.seed = 37;
    // The second gap has four coins, set at fifths of its 50 units: 10, 20, 30 and 40 from the
    // lip.
    d.sections = {Slope(110, 8, 0, 5), Boost(90, 9, 4), Slope(160, 11, 5, 5), Ramp(70, 10, 4), Gap(60, 14), Slope(150, 10, 5, 5),
                  Ramp(60, 9), Gap(50, 10, 4), Slope(170, 12, 6, 6), Slope(80, 4)};
    return d;
}

LevelDesign Candy()
{
    LevelDesign d;
    d.name = "Candy Chute";
    d.look = {Hex(0xF48FB1), Hex(0xFCE4EC), Hex(0xE1BEE7), Hex(0xF8D7E8), 250, 1300, Color(0.62f, 0.52f, 0.6f),
              Hex(0xF8BBD0), Hex(0xCE93D8), Hex(0xFFFFFF), Hex(0x7E57C2), Hex(0xFF80AB), Hex(0x64FFDA), Hex(0xBA68C8)};
    d.look.sunEuler = {50.0f, 40.0f, 0.0f};
    d.width = 54;
    d.rivals = 4;
    d.obstacleShape = ObstacleShape::Crate;
    d.seed = 41;
    // Even the first run has an obstacle. Its slot is 110 - 30 = 80 long, so it stands 36 to 84
    // from the run's start.
    d.sections = {Slope(110, 8, 1, 5), Boost(90, 8, 4), Slope(170, 11, 6, 6), Ramp(70, 10, 5), Gap(65, 14),
                  Slope(150, 12, 6), Ramp(60, 9, 3), Gap(55, 12), Slope(180, 12, 7, 6), Slope(80, 4)};
    return d;
}

LevelDesign Snow()
{
    LevelDesign d;
    d.name = "Frost Fall";
    d.look = {Hex(0x5C8DC9), Hex(0xE3F0FA), Hex(0xFFFFFF), Hex(0xE8F1F8), 180, 1000, Color(0.62f, 0.66f, 0.72f),
              Hex(0xF4F8FB), Hex(0xB3CDE0), Hex(0x90CAF9), Hex(0x546E7A), Hex(0xECEFF1), Hex(0xFF4081), Hex(0x2E5E4E)};
    d.look.sunEuler = {30.0f, 10.0f, 0.0f};
    d.width = 50;
    d.rivals = 4;
    d.obstacleShape = ObstacleShape::Rock;
    d.seed = 53;
    // Seven obstacles on 170 give slots of 20, which keeps neighbours at least 8 apart along z.
    d.sections = {Slope(100, 9, 1, 5), Slope(170, 12, 7, 6), Ramp(70, 11, 4), Gap(70, 15), Slope(150, 12, 7, 5),
                  Boost(90, 9, 4), Slope(150, 13, 7), Ramp(60, 10, 4), Gap(60, 12), Slope(170, 12, 8, 6),
                  Slope(80, 4)};
    return d;
}

LevelDesign Krypto()
{
    LevelDesign d;
    d.name = "Neon Canyon";
    d.look = {Hex(0x0D0221), Hex(0x5B2A86), Hex(0x120A2A), Hex(0x2A1450), 200, 1200, Color(0.4f, 0.35f, 0.55f),
              Hex(0x241E4E), Hex(0x0E0B26), Hex(0x00E5FF), Hex(0x3D1E6D), Hex(0xFF00E5), Hex(0x76FF03), Hex(0x7C4DFF)};
    d.look.sunEuler = {40.0f, 70.0f, 0.0f};
    // At this width obstacle centres stay within 18 of the middle.
    d.width = 46;
    d.rivals = 5;
    d.obstacleShape = ObstacleShape::Pillar;
    d.seed = 67;
    // Ten obstacles on 170 give slots of 14, so neighbours may come within 5.6 of each other along
    // z.
    d.sections = {Slope(100, 9, 3, 5), Ramp(70, 11, 4), Gap(70, 16), Slope(160, 13, 9, 6), Boost(90, 9, 4),
                  Slope(150, 13, 9), Ramp(60, 11, 4), Gap(70, 14), Slope(170, 13, 10, 6), Ramp(60, 10),
                  Gap(55, 12, 3), Slope(80, 4)};
    return d;
}

LevelDesign Forest()
{
    LevelDesign d;
    d.name = "Timberline";
    d.look = {Hex(0x2F5D50), Hex(0xF0B37E), Hex(0x1E3B2F), Hex(0xD9A273), 160, 950, Color(0.48f, 0.45f, 0.4f),
              Hex(0x5D7B3A), Hex(0x3B4F25), Hex(0xFFE082), Hex(0x4E342E), Hex(0x795548), Hex(0xFFD600), Hex(0x1B5E20)};
    d.look.sunEuler = {18.0f, -80.0f, 0.0f};
    d.width = 44;
    d.rivals = 5;
    d.obstacleShape = ObstacleShape::Spikes;
    d.seed = 79;
    // The run of 170 at 14 degrees is the steepest in the list and drops about 42.4.
    d.sections = {Slope(100, 10, 2, 5), Slope(170, 13, 9, 6), Ramp(70, 12, 4), Gap(75, 16), Slope(160, 13, 9, 5),
                  Ramp(60, 11, 3), Gap(65, 14), Boost(90, 10, 4), Slope(170, 14, 10, 6), Ramp(60, 11),
                  Gap(60, 13, 3), Slope(150, 13, 9), Slope(80, 4)};
    return d;
}

} // namespace

const std::vector<LevelDesign>& GliderLevels()
{
    // Built on the first call and kept, so the reference stays valid. The level functions can't be
    // reached from elsewhere, so a new one has to be added here, paired with its planet.
    static const std::vector<LevelDesign> levels = {
        OnPlanet(Meadow(), LevelType::greenLevel), OnPlanet(Desert(), LevelType::desertLevel),
        OnPlanet(Lava(), LevelType::lavaLevel),    OnPlanet(Candy(), LevelType::candyLevel),
        OnPlanet(Snow(), LevelType::snowLevel),    OnPlanet(Krypto(), LevelType::kryptoLevel),
        OnPlanet(Forest(), LevelType::forestLevel)};
    return levels;
}

} // namespace content
