/*
 * Assembles a planet's track in the scene as one "Track" object with three children: the
 * switched-off palettes, the map generator and the gates. The track pieces are not made here: the
 * generator is only given its lists and settings, and BuiltTrack::pieces reads its slots back
 * later. Gates, finish line and start points are placed straight from the layout's stage
 * distances, so they stand before any piece does.
 */
#include "content/world/PlanetTrack.h"

#include "content/race/SceneKit.h"
#include "content/race/TrackLayout.h"
#include "content/race/TrackPieces.h"
#include "content/world/PlanetPallets.h"
#include "engine/core/GameObject.h"
#include "game/race/CheckPointHandler.h"
#include "game/world/MapGenerater.h"

#include <string>

namespace content {

namespace {

// One row per planet type, in type order: every planet rides its four pieces in order, so its gates
// stand where its layout puts them.
struct Row {
    LevelType type;
    int t1, t2, t3, t4;
};

// The order matters: these rows are copied into the generator's parallel lists one by one, and
// RowOf turns a position here into the number stored in currentLevel.
constexpr Row kRows[] = {
    {LevelType::greenLevel, 1, 2, 3, 4},     {LevelType::desertLevel, 1, 2, 3, 4},
    {LevelType::lavaLevel, 1, 2, 3, 4},      {LevelType::highGrassLevel, 1, 2, 3, 4},
    {LevelType::fallguysLevel, 1, 2, 3, 4},  {LevelType::kryptoLevel, 1, 2, 3, 4},
    {LevelType::retroLevel, 1, 2, 3, 4},     {LevelType::candyLevel, 1, 2, 3, 4},
    {LevelType::snowLevel, 1, 2, 3, 4},      {LevelType::forestLevel, 1, 2, 3, 4},
    {LevelType::waterLevel, 1, 2, 3, 4},
};

} // namespace

int RowOf(LevelType type)
{
    // Counts from 1: lavaLevel sits at index 2, so it gives 3. A type without a row falls back to
    // 1, the green planet's row.
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].type == type)
            return static_cast<int>(i) + 1;
    return 1;
}

std::vector<engine::Ref<engine::GameObject>> BuiltTrack::pieces() const
{
    std::vector<engine::Ref<engine::GameObject>> out;
    if (!generator)
        return out;
    // Empty slots are skipped, so an entry's index does not tell which slot it came from.
    for (const auto* p : {&generator->start, &generator->first, &generator->second, &generator->third,
                          &generator->fourth, &generator->end})
        if (*p)
            out.push_back(*p);
    return out;
}

BuiltTrack BuildPlanetTrack(LevelType type, engine::Ref<engine::GameObject> player, engine::Ref<engine::Light> sun,
                            engine::Transform* parent)
{
    const TrackLayout& layout = TrackLayoutOf(type);
    const PlanetPieces& prefabs = PiecesOf(type);
    BuiltTrack track;
    auto& root = Child("Track", parent);
    track.root = &root;

    // The palettes' lights only lend their direction.
    auto& holder = Child("Pallets", &root.transform());
    // Switched off before the palettes are built beneath it, so their lights do not join the
    // scene's.
    holder.SetActive(false);
    auto pallets = BuildPlanetPallets(&holder.transform());

    auto& generatorObject = Child("MapGenerater", &root.transform());
    auto& generator = generatorObject.AddComponent<MapGenerater>();
    // Palettes are matched by position alone, so these indices must follow the order in which
    // BuildPlanetPallets returns them.
    generator.greenObstracles = pallets[0];
    generator.desertObstracles = pallets[1];
    generator.lavaObstracles = pallets[2];
    generator.highObstracles = pallets[3];
    generator.fallguysObstracles = pallets[4];
    generator.kryptoObstracles = pallets[5];
    generator.retroObstracles = pallets[6];
    generator.candyObstracles = pallets[7];
    generator.snowObstracles = pallets[8];
    generator.forestObstracles = pallets[9];
    generator.waterObstracles = pallets[10];
    generator.currentPallet = pallets[0];
    for (const Row& row : kRows) {
        generator.levelType.push_back(row.type);
        generator.terriain1.push_back(row.t1);
        generator.terriain2.push_back(row.t2);
        generator.terriain3.push_back(row.t3);
        generator.terriain4.push_back(row.t4);
    }
    generator.currentLevel = RowOf(type);
    // Without a player the list is left alone rather than given a null entry.
    if (player)
        generator.player = {player};
    generator.ambientLight = sun;
    track.generator = &generator;

    auto& gates = Child("CheckPoints", &root.transform());
    for (int i = 0; i < 9; ++i) {
        // Gate i stands where stage i ends but carries i + 1: the first, at stageEndZ[0], is
        // CheckPointGate1 with index 1.
        auto& gate = engine::Instantiate(prefabs.checkPointGate, layout.PointAt(0, layout.stageEndZ[static_cast<size_t>(i)]),
                                         {}, &gates.transform());
        gate.name = "CheckPointGate" + std::to_string(i + 1);
        if (auto* handler = gate.GetComponentInChildren<CheckPointHandler>(true))
            handler->checkPointIndex = i + 1;
        track.checkPoints.push_back(&gate);
    }
    // Added after the nine gates, so it lands at entry 9, matching stage 9, whose end it marks.
    auto& finish = engine::Instantiate(prefabs.finishLine, layout.PointAt(0, layout.stageEndZ[9]), {}, &gates.transform());
    track.checkPoints.push_back(&finish);

    // Start points are lifted 2 units above the layout's point.
    for (float z : layout.stageStartZ)
        track.checkPointPositions.push_back(layout.PointAt(0, z) + engine::Vector3(0, 2, 0));
    return track;
}

} // namespace content
