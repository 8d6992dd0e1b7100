#pragma once
#include "engine/core/Prefab.h"

#include <array>

namespace content {

struct TrackLayout;

// The green planet's templates. Every piece has its obstacle placer on child 0 and its exit anchor on
// child 1; the next piece goes where the anchor is. Pieces are built from the layout, each in its own
// coordinates starting at its origin, so they chain in any order.
struct GreenPieces {
    engine::Prefab startPart;
    std::array<engine::Prefab, 4> terrains;
    engine::Prefab endPart;
    engine::Prefab checkPointGate; // its child trigger carries the CheckPointHandler
    engine::Prefab coin;
    engine::Prefab coinPickup;
};

// Built on first use and shared; the prefabs build their meshes once.
const GreenPieces& GreenPlanetPieces();

// Names of the children a piece is searched by.
inline constexpr const char* kObstaclePlacerName = "ObstraclePlacer";
inline constexpr const char* kExitAnchorName = "ExitAnchor";
inline constexpr const char* kFinishLineName = "FinishLine";
inline constexpr const char* kCheckPointTriggerName = "CheckPointTrigger";
inline constexpr const char* kNoAirZoneName = "NoAirZone";

} // namespace content
