#pragma once
#include "engine/animation/AnimatorController.h"
#include "engine/math/Color.h"

#include <array>
#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace content {

// What tells a rider apart at a glance, besides the colours.
enum class CharacterFeature { Helmet, Cap, Backpack, Antenna, Crown, Horns, TopHat, Mohawk, Goggles, ChefHat, WizardHat };

struct CharacterLook {
    std::string name;
    engine::Color shirt;
    engine::Color pants;
    engine::Color skin;
    engine::Color accent; // the feature's colour
    CharacterFeature feature;
};

inline constexpr int kCharacterCount = 11;

const std::array<CharacterLook, kCharacterCount>& CharacterLooks();

// Shared by every character: triggers "GameStarted", "Flip", "HitObstracleStick" and the bool "Run".
engine::AnimatorControllerPtr RiderAnimatorController();

// The body parts every character has, parent before child; the first is the hips, the ragdoll's root.
inline constexpr std::array<const char*, 7> kRagdollParts = {"Hips", "Hips/Chest", "Hips/Chest/Head",
                                                             "Hips/Chest/ArmL", "Hips/Chest/ArmR", "Hips/LegL",
                                                             "Hips/LegR"};

// One character model under the seat: animated, with its ragdoll bodies kinematic and their colliders
// off until a crash hands the body to physics.
engine::GameObject& BuildCharacter(int index, engine::Transform* seat);
// The same model to look at: the body parts under their usual names, no animator, no physics.
engine::GameObject& BuildCharacterModel(int index, engine::Transform* parent);

} // namespace content
