#pragma once
#include "content/race/RaceTuning.h"
#include "engine/core/Mesh.h"
#include "engine/core/Prefab.h"
#include "engine/math/Color.h"
#include "engine/physics/PhysicMaterial.h"

namespace content {

// A rider: physics body on two wheel contacts, the bicycle, the eleven characters, the floating position
// label, its effects and sounds, obstacle probes and the rider controller tuned from `tuning`.
engine::Prefab PlayerRiderPrefab(const RiderTuning& tuning);
// A bot: the same rider, bot-controlled, with its bot driver. A pre-active driver starts by itself (the
// race controller's replacement bots); otherwise the race start activates it.
engine::Prefab BotRiderPrefab(const RiderTuning& tuning, bool preActive);

// The bicycle's frame, handlebar and saddle in the frame's colour, and one wheel at its hub spinning about
// x (tyre, rim and spokes that show it turning); the wheels hang on the frame as models of their own.
engine::MeshPtr BicycleMesh(const RiderTuning& tuning, const engine::Color& frame);
engine::MeshPtr WheelMesh(const RiderTuning& tuning);

// The ragdoll surfaces: thrown at the finish, knocked off at a crash.
engine::PhysicMaterialPtr RagdollBouncyMaterial();
engine::PhysicMaterialPtr RagdollStiffMaterial();

// Names of a rider's children.
inline constexpr const char* kRiderMeshName = "Mesh";
inline constexpr const char* kRiderSeatName = "CharacterSeat";

} // namespace content
