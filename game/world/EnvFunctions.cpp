/*
 * Works on everything beneath its object: realigns the props, destroys them, or has the placers
 * scatter new ones. Placing does not delete first, so repeating it adds to the props already
 * there.
 */
#include "game/world/EnvFunctions.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/world/Aligner.h"
#include "game/world/ObstraclePlacer.h"

#include <vector>

void EnvFunctions::RealignEverytingAgain()
{
    for (Aligner* aligner : gameObject().GetComponentsInChildren<Aligner>())
        aligner->ReAlign(engine::Vector3::zero());
}

void EnvFunctions::DeleteObstracles()
{
    // A prop may hold another: each is looked up again before it goes.
    std::vector<engine::Ref<engine::GameObject>> props;
    for (Aligner* aligner : gameObject().GetComponentsInChildren<Aligner>())
        props.emplace_back(&aligner->gameObject());
    engine::Engine& engine = gameObject().engine();
    for (const auto& prop : props)
        if (prop)
            engine.DestroyImmediate(*prop);
}

void EnvFunctions::PlaceOvstracles()
{
    if (!levelPallet) {
        engine::Debug::LogWarning("EnvFunctions on '" + gameObject().name + "' has no palette to place from");
        return;
    }
    const auto placers = gameObject().GetComponentsInChildren<ObstraclePlacer>();
    for (ObstraclePlacer* placer : placers) {
        placer->obstracles = levelPallet->obstracles;
        placer->PlaceIt(levelPallet->obstracleIntensity);
    }
    // PlaceIt keeps its points between calls, so this pass walks them twice. A fresh placer with
    // 100 vertices makes 100 draws above and 200 here, about 33 props at intensity 9.
    for (ObstraclePlacer* placer : placers)
        placer->PlaceIt(levelPallet->obstracleIntensity);
}
