#include "content/race/GreenTrack.h"

#include "content/race/SceneKit.h"
#include "content/race/TrackLayout.h"
#include "content/race/TrackPieces.h"
#include "engine/core/GameObject.h"
#include "game/race/CheckPointHandler.h"

namespace content {

BuiltTrack BuildGreenTrack(engine::Transform* parent)
{
    const TrackLayout& layout = GreenTrackLayout();
    const GreenPieces& prefabs = GreenPlanetPieces();
    BuiltTrack track;
    auto& root = Child("Track", parent);
    track.root = &root;

    std::vector<const engine::Prefab*> chain = {&prefabs.startPart};
    for (const auto& t : prefabs.terrains)
        chain.push_back(&t);
    chain.push_back(&prefabs.endPart);

    engine::Vector3 at = root.transform().position();
    for (const engine::Prefab* p : chain) {
        auto& piece = engine::Instantiate(*p, at, {}, &root.transform());
        track.pieces.push_back(&piece);
        if (engine::Transform* exit = piece.transform().GetChild(1))
            at = exit->position();
    }

    auto& gates = Child("CheckPoints", &root.transform());
    for (int i = 0; i < 9; ++i) {
        auto& gate = engine::Instantiate(prefabs.checkPointGate, layout.PointAt(0, layout.stageEndZ[static_cast<size_t>(i)]),
                                         {}, &gates.transform());
        gate.name = "CheckPointGate" + std::to_string(i + 1);
        if (auto* handler = gate.GetComponentInChildren<CheckPointHandler>(true))
            handler->checkPointIndex = i + 1;
        track.checkPoints.push_back(&gate);
    }
    engine::Transform* finish = track.pieces.back()->transform().Find(kFinishLineName);
    track.checkPoints.push_back(finish ? &finish->gameObject() : nullptr);

    for (float z : layout.stageStartZ)
        track.checkPointPositions.push_back(layout.PointAt(0, z) + engine::Vector3(0, 2, 0));
    return track;
}

} // namespace content
