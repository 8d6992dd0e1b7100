#pragma once
#include "engine/core/Prefab.h"
#include "game/progress/LevelType.h"

#include <array>

namespace content {

struct TrackLayout;

// A planet's templates. Every piece has its obstacle placer on child 0 and its exit anchor on child 1;
// the next piece goes where the anchor is. Pieces are built from the layout, each in its own coordinates
// starting at its origin, so they chain in any order. The two start parts (and the two end parts) share
// their ground and differ in dressing.
struct PlanetPieces {
    std::array<engine::Prefab, 2> startParts;
    std::array<engine::Prefab, 4> terrains;
    std::array<engine::Prefab, 2> endParts;
    engine::Prefab checkPointGate; // its child trigger carries the CheckPointHandler
    engine::Prefab finishLine;     // the finish trigger under its chequered arch
    engine::Prefab coin;
    engine::Prefab coinPickup;
};

// Built on first use and shared; the prefabs build their meshes once. A type outside 0-10 gets green's.
const PlanetPieces& PiecesOf(LevelType type);
inline const PlanetPieces& GreenPlanetPieces() { return PiecesOf(LevelType::greenLevel); }

// Names of the children a piece is searched by.
inline constexpr const char* kObstaclePlacerName = "ObstraclePlacer";
inline constexpr const char* kExitAnchorName = "ExitAnchor";
inline constexpr const char* kFinishLineName = "FinishLine";
inline constexpr const char* kCheckPointTriggerName = "CheckPointTrigger";
inline constexpr const char* kNoAirZoneName = "NoAirZone";

} // namespace content
