/*
 * Builds the rider figures from a table of body parts and a table of looks. The meshes for every
 * look are made once, on first use, and shared by all figures of that look. Both builders walk the
 * part table from parent to child and hang each part under its parent; the plain model stops
 * there, while the full rider also gets bodies, colliders, joints, an animator and a
 * RagdollManager. The animation clips find parts by the names in the table and pose most of them
 * relative to its rest angles. Names, order and angles in the table are therefore shared by
 * meshes, ragdoll and animation.
 */
#include "content/race/RiderCharacters.h"

#include "content/race/SceneKit.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"
#include "game/race/RagdollManager.h"

#include <memory>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Vector3;

namespace {

// Where each part hangs from its parent, how it is turned at rest, its box and its mass.
struct PartSpec {
    // Also the object's name, and so a piece of the clip paths such as "Hips/Chest/ArmL". Rename
    // it in both places.
    const char* name;
    int parent; // index into the table, -1 for the character root
    // The place of the joint in the parent's space; the part turns about this point.
    Vector3 localPosition;
    Vector3 restEuler;
    Vector3 size;
    // Limbs hang from their joint: a leg 2.1 tall is centred at -1.05, so its top is at the hip
    // and its end at -2.1.
    Vector3 center; // of the box, in the part's space
    float mass;
};

// A parent must stand before its children, because the builders look it up among the parts already
// made. The order is also fixed by the code below, which treats 0 as hips, 1 as chest, 2 as head,
// 3 and 4 as arms, and 5 and 6 as legs. Putting a row in between means changing those tests.
constexpr std::array<PartSpec, 7> kParts = {{
    {"Hips", -1, {0, 0.3f, 0}, {0, 0, 0}, {1.4f, 0.8f, 1.0f}, {0, 0, 0}, 12},
    {"Chest", 0, {0, 0.4f, 0.1f}, {28, 0, 0}, {1.5f, 1.6f, 0.9f}, {0, 0.8f, 0}, 14},
    {"Head", 1, {0, 1.6f, 0}, {-24, 0, 0}, {1.0f, 1.0f, 1.0f}, {0, 0.6f, 0.05f}, 5},
    {"ArmL", 1, {-0.95f, 1.4f, 0}, {-80, 0, 6}, {0.42f, 1.8f, 0.42f}, {0, -0.9f, 0}, 4},
    {"ArmR", 1, {0.95f, 1.4f, 0}, {-80, 0, -6}, {0.42f, 1.8f, 0.42f}, {0, -0.9f, 0}, 4},
    {"LegL", 0, {-0.45f, -0.2f, 0.2f}, {-25, 0, 0}, {0.55f, 2.1f, 0.55f}, {0, -1.05f, 0}, 8},
    {"LegR", 0, {0.45f, -0.2f, 0.2f}, {-5, 0, 0}, {0.55f, 2.1f, 0.55f}, {0, -1.05f, 0}, 8},
}};

// Set on the figure's root, so all sizes in the table are before scaling: a leg of 2.1 ends up
// about 1.79 long.
constexpr float kCharacterScale = 0.85f;
// Slower than 0.4 units a second (or a spin of as little energy) for two seconds, a thrown body falls asleep.
constexpr float kRagdollSleepEnergy = 0.08f;

// Makes the one piece that sets a look apart, in the space of the part that carries it. On the
// head, heights count from the neck, and the skull, a sphere of 0.55 centred at 0.6, tops out at
// 1.15. Forward is +z, the side the eyes are on. A feature without a case would give an empty
// mesh.
MeshPtr Feature(const CharacterLook& look)
{
    auto m = std::make_shared<Mesh>();
    const Color c = look.accent;
    switch (look.feature) {
    case CharacterFeature::Helmet: {
        auto dome = MeshBuilder::Sphere(0.62f, 8, 5, c);
        // The sphere is flattened to 0.8 and lengthened to 1.1 front to back before it is moved,
        // so the scaling works about its own centre and not about the neck.
        MeshBuilder::Transform(*dome, {}, {}, {1, 0.8f, 1.1f});
        m->Append(*dome, {0, 0.85f, 0});
        break;
    }
    case CharacterFeature::Cap:
        m->Append(*MeshBuilder::Cylinder(0.56f, 0.3f, 8, c), {0, 1.15f, 0});
        m->Append(*MeshBuilder::Box({0.9f, 0.08f, 0.6f}, c), {0, 1.02f, 0.65f});
        break;
    case CharacterFeature::Backpack: // carried on the chest part
        // The chest is 0.9 deep, so its back is at -0.45. The pack, 0.6 deep and centred at -0.75,
        // reaches from there to -1.05 and lies flush against it.
        m->Append(*MeshBuilder::Box({1.2f, 1.3f, 0.6f}, c), {0, 0.8f, -0.75f});
        m->Append(*MeshBuilder::Box({1.0f, 0.3f, 0.3f}, look.pants), {0, 0.2f, -0.9f});
        break;
    case CharacterFeature::Antenna:
        m->Append(*MeshBuilder::Cylinder(0.06f, 1.0f, 5, Color::FromRGB(0x9E9E9E)), {0, 1.6f, 0});
        m->Append(*MeshBuilder::Sphere(0.18f, 6, 4, c), {0, 2.15f, 0});
        break;
    case CharacterFeature::Crown:
        m->Append(*MeshBuilder::Cylinder(0.5f, 0.3f, 8, c), {0, 1.2f, 0});
        for (int i = 0; i < 5; ++i) {
            // Five points 72 degrees apart on a circle of 0.42, turned into radians for sin and
            // cos. The first, at angle 0, points straight forward.
            float a = static_cast<float>(i) * 72.0f * 3.14159265f / 180.0f;
            m->Append(*MeshBuilder::Cone(0.14f, 0.35f, 4, c), {0.42f * std::sin(a), 1.5f, 0.42f * std::cos(a)});
        }
        break;
    case CharacterFeature::Horns:
        for (float side : {-1.0f, 1.0f}) {
            auto horn = MeshBuilder::Cone(0.16f, 0.8f, 5, c);
            // The tilt has the opposite sign to the side, which leans each horn outwards: the
            // right one turns by -40 degrees, towards +x. It is baked into the mesh because the
            // append below is given only an offset.
            MeshBuilder::Transform(*horn, {}, {0, 0, -side * 40.0f});
            m->Append(*horn, {side * 0.62f, 1.15f, 0});
        }
        m->Append(*MeshBuilder::Cylinder(0.56f, 0.25f, 8, Color::FromRGB(0x8D6E63)), {0, 1.0f, 0});
        break;
    case CharacterFeature::TopHat:
        m->Append(*MeshBuilder::Cylinder(0.75f, 0.08f, 8, c), {0, 1.08f, 0});
        m->Append(*MeshBuilder::Cylinder(0.45f, 0.9f, 8, c), {0, 1.55f, 0});
        break;
    case CharacterFeature::Mohawk:
        m->Append(*MeshBuilder::Box({0.18f, 0.55f, 1.0f}, c), {0, 1.3f, 0});
        break;
    case CharacterFeature::Goggles:
        m->Append(*MeshBuilder::Box({1.08f, 0.25f, 0.2f}, Color::FromRGB(0x263238)), {0, 0.75f, 0.5f});
        m->Append(*MeshBuilder::Box({0.35f, 0.2f, 0.1f}, c), {-0.25f, 0.75f, 0.62f});
        m->Append(*MeshBuilder::Box({0.35f, 0.2f, 0.1f}, c), {0.25f, 0.75f, 0.62f});
        break;
    case CharacterFeature::ChefHat:
        m->Append(*MeshBuilder::Cylinder(0.45f, 0.8f, 8, c), {0, 1.45f, 0});
        m->Append(*MeshBuilder::Sphere(0.6f, 8, 5, c), {0, 1.95f, 0});
        break;
    case CharacterFeature::WizardHat:
        m->Append(*MeshBuilder::Cylinder(0.8f, 0.08f, 8, c), {0, 1.08f, 0});
        m->Append(*MeshBuilder::Cone(0.5f, 1.6f, 8, c), {0, 1.9f, 0});
        break;
    }
    // Done after the last append, so the bounds cover all the pieces.
    m->RecalculateBounds();
    return m;
}

// The meshes of one look, with parts in the same order as kParts. Figures share them, so changing
// one changes every rider with that look.
struct CharacterMeshes {
    std::array<MeshPtr, kParts.size()> parts;
    MeshPtr feature;
    int featurePart = 2; // the head, or the chest for the backpack
};

// The first call builds the meshes of all looks, and later calls only index into them. The index
// is not checked and must be from 0 to kCharacterCount - 1. The returned reference stays valid for
// the rest of the run.
const CharacterMeshes& MeshesOf(int index)
{
    static const std::array<CharacterMeshes, kCharacterCount> all = [] {
        std::array<CharacterMeshes, kCharacterCount> out;
        for (int i = 0; i < kCharacterCount; ++i) {
            const CharacterLook& look = CharacterLooks()[static_cast<size_t>(i)];
            auto& cm = out[static_cast<size_t>(i)];
            for (size_t p = 0; p < kParts.size(); ++p) {
                Color c = look.shirt;
                // Hips and legs take the trousers' colour, the head the skin's, and what is left,
                // the chest and arms, the shirt's.
                if (p == 0 || p >= 5)
                    c = look.pants;
                if (p == 2)
                    c = look.skin;
                // The head is a sphere of fixed radius, so its size in the table has no effect
                // here. BuildCharacter gives the head's collider the same 0.55; change both
                // together.
                MeshPtr part = (p == 2) ? MeshBuilder::Sphere(0.55f, 8, 6, c) : MeshBuilder::Box(kParts[p].size, c);
                // Moves the geometry off the origin, so the origin stays at the joint and the part
                // swings from its end.
                MeshBuilder::Transform(*part, kParts[p].center);
                // The offsets of hands and shoes repeat the limb lengths, 1.8 and 2.1, by hand.
                // They have to follow if the table's sizes change.
                if (p == 3 || p == 4) // hands
                    part->Append(*MeshBuilder::Box({0.45f, 0.35f, 0.45f}, look.skin), {0, -1.8f, 0});
                if (p == 5 || p == 6) // shoes
                    part->Append(*MeshBuilder::Box({0.6f, 0.35f, 0.9f}, Color::FromRGB(0x212121)), {0, -2.1f, 0.15f});
                if (p == 2) { // eyes
                    part->Append(*MeshBuilder::Box({0.12f, 0.12f, 0.08f}, Color::FromRGB(0x111111)), {-0.2f, 0.7f, 0.52f});
                    part->Append(*MeshBuilder::Box({0.12f, 0.12f, 0.08f}, Color::FromRGB(0x111111)), {0.2f, 0.7f, 0.52f});
                }
                cm.parts[p] = part;
            }
            cm.feature = Feature(look);
            // The index of the carrying part in kParts: 1 is the chest, 2 the head.
            cm.featurePart = look.feature == CharacterFeature::Backpack ? 1 : 2;
        }
        return out;
    }();
    return all[static_cast<size_t>(index)];
}

// Lets a clip be written as one expression: the callback fills in the keys before the clip is
// returned.
engine::AnimationClipPtr Clip(const std::string& name, const std::function<void(engine::AnimationClip&)>& keys)
{
    auto clip = std::make_shared<engine::AnimationClip>(name);
    keys(*clip);
    return clip;
}

// Clips add their movement to these angles, so a changed rest pose carries over to them without
// new keys.
Vector3 Rest(int part) { return kParts[static_cast<size_t>(part)].restEuler; }

} // namespace

// A look's place in the list is the index the builders take, so moving a row changes which figure
// an index gives. New looks go at the end, with kCharacterCount raised to match, because more rows
// than that do not compile.
const std::array<CharacterLook, kCharacterCount>& CharacterLooks()
{
    using F = CharacterFeature;
    // Built on first use, so the mesh table can read it during its own set-up whatever the order
    // of the calls.
    static const std::array<CharacterLook, kCharacterCount> looks = {{
        {"Rookie", Color::FromRGB(0xE53935), Color::FromRGB(0x1E3A5F), Color::FromRGB(0xF2C9A0), Color::FromRGB(0xFAFAFA), F::Helmet},
        {"Sporty", Color::FromRGB(0x1E88E5), Color::FromRGB(0x263238), Color::FromRGB(0xE0B089), Color::FromRGB(0xFF7043), F::Cap},
        {"Hiker", Color::FromRGB(0x7CB342), Color::FromRGB(0x5D4037), Color::FromRGB(0xC68E62), Color::FromRGB(0xFB8C00), F::Backpack},
        {"Robo", Color::FromRGB(0x90A4AE), Color::FromRGB(0x455A64), Color::FromRGB(0xB0BEC5), Color::FromRGB(0xFF1744), F::Antenna},
        {"King", Color::FromRGB(0x8E24AA), Color::FromRGB(0x4A148C), Color::FromRGB(0xF2C9A0), Color::FromRGB(0xFFD600), F::Crown},
        {"Viking", Color::FromRGB(0x6D4C41), Color::FromRGB(0x3E2723), Color::FromRGB(0xE8B894), Color::FromRGB(0xFFF8E1), F::Horns},
        {"Gent", Color::FromRGB(0x37474F), Color::FromRGB(0x212121), Color::FromRGB(0xF5D0B0), Color::FromRGB(0x111111), F::TopHat},
        {"Punk", Color::FromRGB(0x212121), Color::FromRGB(0xAD1457), Color::FromRGB(0xF0C8A8), Color::FromRGB(0x00E676), F::Mohawk},
        {"Pilot", Color::FromRGB(0xA1887F), Color::FromRGB(0x4E342E), Color::FromRGB(0xD7A27A), Color::FromRGB(0x4FC3F7), F::Goggles},
        {"Chef", Color::FromRGB(0xFAFAFA), Color::FromRGB(0x424242), Color::FromRGB(0xF2C9A0), Color::FromRGB(0xFFFFFF), F::ChefHat},
        {"Wizard", Color::FromRGB(0x3949AB), Color::FromRGB(0x1A237E), Color::FromRGB(0xEFD3B5), Color::FromRGB(0x5E35B1), F::WizardHat},
    }};
    return looks;
}

// One controller is built on first use and shared by all riders. Idle goes to Pedal when the game
// starts, and Pedal and Coast then swap with the Run flag. Flip and Hit can cut in from any state.
// Flip leads back to Coast, but Hit has no exit of its own, so a struck rider keeps that state
// unless another trigger fires.
engine::AnimatorControllerPtr RiderAnimatorController()
{
    using engine::AnimatorConditionMode;
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("RiderController");
        // Conditions below refer to these parameters by their text, so the spelling has to match
        // exactly, here and wherever they are set.
        c->AddTrigger("GameStarted");
        c->AddBool("Run");
        c->AddTrigger("Flip");
        c->AddTrigger("HitObstracleStick");

        // The chest's lean goes from 28 degrees to 22 and back over 1.2 s. The first and last keys
        // are equal, so the loop closes without a jump.
        auto idle = Clip("Idle", [](engine::AnimationClip& k) {
            k.AddEulerKey("Hips/Chest", 0.0f, Rest(1)).AddEulerKey("Hips/Chest", 0.6f, Rest(1) + Vector3(-6, 0, 0));
            k.AddEulerKey("Hips/Chest", 1.2f, Rest(1));
        });
        // The legs swap their rest angles, -25 and -5, every 0.2 s in opposite phase, which gives
        // a full turn of the pedals in 0.4 s. It starts from the pose in the table.
        auto pedal = Clip("Pedal", [](engine::AnimationClip& k) {
            k.AddEulerKey("Hips/LegL", 0.0f, Rest(5)).AddEulerKey("Hips/LegL", 0.2f, Rest(6));
            k.AddEulerKey("Hips/LegL", 0.4f, Rest(5));
            k.AddEulerKey("Hips/LegR", 0.0f, Rest(6)).AddEulerKey("Hips/LegR", 0.2f, Rest(5));
            k.AddEulerKey("Hips/LegR", 0.4f, Rest(6));
            // The chest bends 4 degrees further than at rest and sways 2 degrees to either side in
            // time with the legs.
            k.AddEulerKey("Hips/Chest", 0.0f, Rest(1) + Vector3(4, 0, 2));
            k.AddEulerKey("Hips/Chest", 0.2f, Rest(1) + Vector3(4, 0, -2));
            k.AddEulerKey("Hips/Chest", 0.4f, Rest(1) + Vector3(4, 0, 2));
        });
        auto coast = Clip("Coast", [](engine::AnimationClip& k) {
            k.AddEulerKey("Hips/LegL", 0.0f, Vector3(-15, 0, 0)).AddEulerKey("Hips/LegR", 0.0f, Vector3(-15, 0, 0));
            k.AddEulerKey("Hips/Chest", 0.0f, Rest(1) + Vector3(-10, 0, 0));
            k.AddEulerKey("Hips/Chest/ArmL", 0.0f, Rest(3) + Vector3(-20, 0, 10));
            k.AddEulerKey("Hips/Chest/ArmR", 0.0f, Rest(4) + Vector3(-20, 0, -10));
            // All keys of this pose are at time 0, so the clip is given a length by hand.
            k.SetLength(0.5f);
        });
        auto flip = Clip("Flip", [](engine::AnimationClip& k) {
            // A full turn of the whole figure in 0.72 s, keyed every quarter: 0, -90, -180, -270,
            // -360. The steps fix the direction, which two keys at 0 and -360 could lose, as both
            // are the same orientation.
            for (int i = 0; i <= 4; ++i)
                k.AddEulerKey("", 0.18f * static_cast<float>(i), Vector3(-90.0f * static_cast<float>(i), 0, 0));
            // The legs are tucked up at -70 and open to -15 by the end, the angle Coast holds, so
            // the change of state does not jerk them.
            k.AddEulerKey("Hips/LegL", 0.0f, Vector3(-70, 0, 0)).AddEulerKey("Hips/LegR", 0.0f, Vector3(-70, 0, 0));
            k.AddEulerKey("Hips/LegL", 0.72f, Vector3(-15, 0, 0)).AddEulerKey("Hips/LegR", 0.72f, Vector3(-15, 0, 0));
        });
        // Throws both arms up from rest to -170 degrees within a quarter of a second.
        auto hit = Clip("Hit", [](engine::AnimationClip& k) {
            k.AddEulerKey("Hips/Chest/ArmL", 0.0f, Rest(3)).AddEulerKey("Hips/Chest/ArmL", 0.25f, Vector3(-170, 0, 30));
            k.AddEulerKey("Hips/Chest/ArmR", 0.0f, Rest(4)).AddEulerKey("Hips/Chest/ArmR", 0.25f, Vector3(-170, 0, -30));
        });

        c->AddState("Idle", idle);
        c->AddState("Pedal", pedal);
        c->AddState("Coast", coast);
        c->AddState("Flip", flip, false);
        c->AddState("Hit", hit, false);

        c->AddTransition("Idle", "Pedal").AddCondition(AnimatorConditionMode::If, "GameStarted").SetDuration(0.15f);
        c->AddTransition("Pedal", "Coast").AddCondition(AnimatorConditionMode::IfNot, "Run").SetDuration(0.2f);
        c->AddTransition("Coast", "Pedal").AddCondition(AnimatorConditionMode::If, "Run").SetDuration(0.15f);
        // An exit time of 1 lets the flip play to its end first. It goes to Coast whatever Run
        // says, and from there a set Run leads on to Pedal.
        c->AddTransition("Flip", "Coast").SetExitTime(1.0f).SetDuration(0.1f);
        c->AddAnyStateTransition("Flip").AddCondition(AnimatorConditionMode::If, "Flip");
        c->AddAnyStateTransition("Hit").AddCondition(AnimatorConditionMode::If, "HitObstracleStick");
        return c;
    }();
    return controller;
}

// The figure for show only: meshes in the rest pose, with no bodies, colliders, joints or
// animator. It stacks the parts as BuildCharacter does, so a change to the stacking belongs in
// both.
GameObject& BuildCharacterModel(int index, engine::Transform* parent)
{
    const CharacterLook& look = CharacterLooks()[static_cast<size_t>(index)];
    const CharacterMeshes& meshes = MeshesOf(index);
    auto& root = Child("Character_" + look.name, parent);
    root.transform().SetLocalScale({kCharacterScale, kCharacterScale, kCharacterScale});
    std::array<GameObject*, kParts.size()> made{};
    for (size_t p = 0; p < kParts.size(); ++p) {
        const PartSpec& bone = kParts[p];
        engine::Transform* up = bone.parent < 0 ? &root.transform() : &made[static_cast<size_t>(bone.parent)]->transform();
        auto& part = MeshObject(bone.name, meshes.parts[p], up, bone.localPosition);
        part.transform().SetLocalEulerAngles(bone.restEuler);
        made[p] = &part;
    }
    MeshObject("Feature", meshes.feature, &made[static_cast<size_t>(meshes.featurePart)]->transform());
    return root;
}

// The rider for the race, ready to become a ragdoll. The index has the same limits as for the
// meshes, and the figure is placed relative to the seat it hangs from.
GameObject& BuildCharacter(int index, engine::Transform* seat)
{
    const CharacterLook& look = CharacterLooks()[static_cast<size_t>(index)];
    const CharacterMeshes& meshes = MeshesOf(index);
    auto& root = Child("Character_" + look.name, seat);
    root.transform().SetLocalScale({kCharacterScale, kCharacterScale, kCharacterScale});

    // Filled in table order, so a part's parent is already here when the part is made.
    std::array<GameObject*, kParts.size()> made{};
    for (size_t p = 0; p < kParts.size(); ++p) {
        const PartSpec& bone = kParts[p];
        engine::Transform* parent = bone.parent < 0 ? &root.transform()
                                                    : &made[static_cast<size_t>(bone.parent)]->transform();
        auto& part = MeshObject(bone.name, meshes.parts[p], parent, bone.localPosition, nullptr, engine::Layer::Ragdoll);
        part.transform().SetLocalEulerAngles(bone.restEuler);
        made[p] = &part;

        auto& body = part.AddComponent<engine::Rigidbody>();
        body.mass = bone.mass;
        // While the body is kinematic the physics does not move it, so the animated pose holds. It
        // has to be cleared before the figure can fall.
        body.isKinematic = true;
        // Thrown at up to 200 units a second, a limb would pass through the ground in one step.
        body.collisionDetectionMode = engine::CollisionDetectionMode::Continuous;
        // A body lying still in the grass costs the step nothing until something touches it.
        body.sleepThreshold = kRagdollSleepEnergy;
        if (p == 2) {
            auto& head = part.AddComponent<engine::SphereCollider>();
            head.radius = 0.55f;
            head.center = bone.center;
            // Off like the boxes below, so the figure's parts touch nothing while it rides.
            // Letting it fall takes both steps: colliders on and kinematic off.
            head.enabled = false;
        } else {
            auto& box = part.AddComponent<engine::BoxCollider>();
            box.size = bone.size;
            box.center = bone.center;
            box.enabled = false;
        }
        // The hips have no parent and so no joint. They are the free end from which the rest of
        // the ragdoll hangs.
        if (bone.parent >= 0) {
            auto& joint = part.AddComponent<engine::CharacterJoint>();
            // The parent's body was added in an earlier turn of this loop, so the lookup finds it.
            joint.connectedBody = made[static_cast<size_t>(bone.parent)]->GetComponent<engine::Rigidbody>();
            // Twist is measured about x, the axis on which the clips mainly swing arms and legs.
            joint.axis = {1, 0, 0};
            joint.swingAxis = {0, 0, 1};
            // Arms and legs may twist 80 degrees either way and swing by 60 and 40. The chest and
            // head get 30, 25 and 20, so the trunk stays fairly stiff while the limbs flail.
            bool limb = p >= 3;
            joint.lowTwistLimit.limit = limb ? -80.0f : -30.0f;
            joint.highTwistLimit.limit = limb ? 80.0f : 30.0f;
            joint.swing1Limit.limit = limb ? 60.0f : 25.0f;
            joint.swing2Limit.limit = limb ? 40.0f : 20.0f;
        }
    }
    // It has no body or collider of its own and simply moves with the part that carries it.
    MeshObject("Feature", meshes.feature, &made[static_cast<size_t>(meshes.featurePart)]->transform());

    // Belongs on the root, because the clip paths begin at "Hips", the root's child.
    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(RiderAnimatorController());
    // Added last, when every part already has its body, collider and joint and can be found under
    // the root.
    root.AddComponent<RagdollManager>();
    return root;
}

} // namespace content
