/*
 * Assembles a glider in code and hands it back ready for its level. One shared routine builds the
 * tree of board, rider model, characters and effects, and collects pointers to the pieces that the
 * movement script needs. The two public builders then attach a player or a rival movement
 * component and fill it from the tuning. The animator controller and the friction material are
 * made once and shared between gliders. Order matters twice: the rider model has to be the root's
 * first child, and a rival's own figures are written after the common ones so that they replace
 * them.
 */
#include "content/legacy/GliderPrefab.h"

#include "content/race/RiderCharacters.h"
#include "content/race/SceneKit.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "game/legacy/AIMovement.h"
#include "game/legacy/PlayerMovement.h"
#include "game/legacy/ragdoll.h"

#include <memory>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;
using engine::Vector3;

namespace {

// Characters built up front for a glider; the first is switched on and the rest wait inactive.
constexpr int kCharactersPerGlider = 3;

// Builds the state machine on the first call and returns the same pointer afterwards, so a change
// made to it at run time would show on all gliders. Started leads from Idle to Glide, Grounded
// switches between Glide and Air, and Dead can cut in from anywhere.
engine::AnimatorControllerPtr GliderController()
{
    static const engine::AnimatorControllerPtr controller = [] {
        using engine::AnimatorConditionMode;
        // The length is set separately from the keys. Idle needs that: its keys all sit at time 0
        // and say nothing about its one second.
        auto clip = [](const char* name, float length, auto&& keys) {
            auto c = std::make_shared<engine::AnimationClip>(name);
            keys(*c);
            c->SetLength(length);
            return c;
        };
        auto idle = clip("Idle", 1.0f, [](engine::AnimationClip& k) {
            k.AddEulerKey("Pose", 0.0f, {0, 0, 0}).AddPositionKey("Pose", 0.0f, {0, 0, 0});
        });
        // The keys at 0 and 0.8 s are equal, so a repeat joins without a jump. In between, the
        // roll swings from 2 to -2 degrees while the pose rises by 0.12.
        auto glide = clip("Glide", 0.8f, [](engine::AnimationClip& k) {
            k.AddEulerKey("Pose", 0.0f, {6, 0, 2}).AddEulerKey("Pose", 0.4f, {6, 0, -2}).AddEulerKey("Pose", 0.8f, {6, 0, 2});
            k.AddPositionKey("Pose", 0.0f, {0, 0, 0}).AddPositionKey("Pose", 0.4f, {0, 0.12f, 0}).AddPositionKey("Pose", 0.8f, {0, 0, 0});
        });
        auto air = clip("Air", 1.0f, [](engine::AnimationClip& k) {
            k.AddEulerKey("Pose", 0.0f, {-8, 0, 0}).AddEulerKey("Pose", 0.5f, {-10, 0, 3}).AddEulerKey("Pose", 1.0f, {-8, 0, 0});
        });
        auto dead = clip("Dead", 0.3f, [](engine::AnimationClip& k) {
            k.AddEulerKey("Pose", 0.0f, {0, 0, 0}).AddEulerKey("Pose", 0.3f, {0, 0, 80});
        });
        auto c = std::make_shared<engine::AnimatorController>("Glider");
        c->AddBool("Started");
        c->AddBool("Grounded");
        c->AddTrigger("Dead");
        c->AddInt("DeadInt");
        c->AddState("Idle", idle);
        c->AddState("Glide", glide);
        c->AddState("Air", air);
        c->AddState("Dead", dead, false);
        // Idle has no direct way to Air. A glider that starts off the ground passes through Glide
        // first, then leaves it because Grounded is false.
        c->AddTransition("Idle", "Glide").AddCondition(AnimatorConditionMode::If, "Started").SetDuration(0.2f);
        c->AddTransition("Glide", "Air").AddCondition(AnimatorConditionMode::IfNot, "Grounded").SetDuration(0.25f);
        c->AddTransition("Air", "Glide").AddCondition(AnimatorConditionMode::If, "Grounded").SetDuration(0.15f);
        c->AddTransition("Glide", "Idle").AddCondition(AnimatorConditionMode::IfNot, "Started").SetDuration(0.3f);
        c->AddTransition("Air", "Idle").AddCondition(AnimatorConditionMode::IfNot, "Started").SetDuration(0.3f);
        // The trigger and the state share the name Dead but are separate entries: the first
        // argument names the state, the condition names the trigger.
        c->AddAnyStateTransition("Dead").AddCondition(AnimatorConditionMode::If, "Dead");
        return c;
    }();
    return controller;
}

// Friction is zero and combined by minimum, so the other surface has no say: against ground with
// 0.6 the contact still gets min(0, 0.6) = 0. With an averaging rule the ground would slow the
// glider.
engine::PhysicMaterialPtr Slick()
{
    static const engine::PhysicMaterialPtr material = [] {
        auto m = std::make_shared<engine::PhysicMaterial>();
        m->name = "GliderBoard";
        m->dynamicFriction = 0.0f;
        m->staticFriction = 0.0f;
        m->frictionCombine = engine::PhysicMaterialCombine::Minimum;
        return m;
    }();
    return material;
}

// Pointers into the tree just built, passed from BuildGlider to SetCommon. It owns nothing and
// lives only as long as the public builder's call.
struct Built {
    GameObject* root = nullptr;
    engine::Animator* anim = nullptr;
    std::vector<GameObject*> characters;
    GameObject* trail = nullptr;
    GameObject* dashGround = nullptr;
    GameObject* dashAir = nullptr;
    engine::ParticleSystem* coinFx = nullptr;
    engine::Transform* lookAt = nullptr;
};

// Builds everything that player and rival have in common, without a movement component. The
// firstCharacter value picks the look of the active rider, and wing colours both the wing and the
// nose.
Built BuildGlider(const std::string& name, const GliderTuning& t, int firstCharacter, const Color& wing)
{
    Built b;
    auto& root = GameObject::Create(name);
    // Out of every ray's way, its own ground probe included.
    root.layer = engine::Layer::IgnoreRaycast;
    b.root = &root;
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.mass = t.mass;
    body.useGravity = false; // the glider's own steps pull it down
    // Collisions can't turn the body, so the heading changes only when code sets it.
    body.constraints = engine::RigidbodyConstraints::FreezeRotation;
    auto& board = root.AddComponent<engine::BoxCollider>();
    board.size = t.boardSize;
    board.material = Slick();

    // The rider model comes first: the crash looks for the ragdoll on the first child.
    auto& model = Child("Model", &root.transform(), {}, engine::Layer::IgnoreRaycast);
    // A body of its own that rides along: the glider's shape stays the one centred board, which the
    // steering can turn every step without the physics rebuilding it.
    model.AddComponent<engine::Rigidbody>().isKinematic = true;
    // The rider's box is 3.6 high around 2.4, so it spans 0.6 to 4.2 above the model's origin and
    // stands clear of the board.
    auto& main = model.AddComponent<engine::BoxCollider>();
    main.size = {1.6f, 3.6f, 1.6f};
    main.center = {0, 2.4f, 0};
    main.material = Slick();
    // The clips address their target by the name "Pose", so the child made below has to keep that
    // name and stay under this animator.
    b.anim = &model.AddComponent<engine::Animator>();
    b.anim->SetController(GliderController());
    // The ragdoll gets its main collider and animator here; its bone lists are filled further
    // down, while the characters are built.
    auto& doll = model.AddComponent<ragdoll>();
    doll.mainCollider = &main;
    doll.animator = b.anim;

    // What the glider's animation moves; the model's own collider stays put on the body.
    auto& pose = Child("Pose", &model.transform(), {}, engine::Layer::IgnoreRaycast);
    // Width and length follow the collider, but the drawn thickness is fixed at 0.45. A change to
    // boardSize.y alters the contact and not the look.
    MeshObject("Board", MeshBuilder::Box({t.boardSize.x, 0.45f, t.boardSize.z}, Color::FromRGB(0x37474F)),
               &pose.transform(), {0, -0.25f, 0});
    MeshObject("Nose", MeshBuilder::Box({t.boardSize.x * 0.7f, 0.3f, 1.2f}, wing), &pose.transform(),
               {0, -0.05f, t.boardSize.z * 0.5f});
    MeshObject("Mast", MeshBuilder::Cylinder(0.12f, 5.5f, 6, Color::FromRGB(0x263238)), &pose.transform(),
               {0, 3.0f, -1.2f});
    auto wingMesh = MeshBuilder::Box({11.0f, 0.18f, 3.4f}, wing);
    auto& wingObject = MeshObject("Wing", wingMesh, &pose.transform(), {0, 5.9f, -0.6f});
    // The tips are children of the wing and take on this tilt. At 5.6 from the centre and 1.4 wide
    // they reach from 4.9 to 6.3, overlapping the wing's end at 5.5.
    wingObject.transform().SetLocalEulerAngles({-8, 0, 0});
    MeshObject("WingTipL", MeshBuilder::Box({1.4f, 0.9f, 3.0f}, Color::white()), &wingObject.transform(), {-5.6f, 0.3f, 0});
    MeshObject("WingTipR", MeshBuilder::Box({1.4f, 0.9f, 3.0f}, Color::white()), &wingObject.transform(), {5.6f, 0.3f, 0});

    // The seat hangs under the pose, so the riders sway with the board.
    auto& seat = Child("Seat", &pose.transform(), {0, 1.95f, 0});
    for (int i = 0; i < kCharactersPerGlider; ++i) {
        // Wraps round past the last look: a start at kCharacterCount - 1 gives look 0 to the
        // second character. The start must not be negative, as the remainder would be negative
        // too.
        int look = (firstCharacter + i) % kCharacterCount;
        GameObject& character = BuildCharacter(look, &seat.transform());
        // The glider's own controller moves the model; the character holds its riding pose.
        if (auto* own = character.GetComponent<engine::Animator>())
            own->enabled = false;
        // The bones of all the characters, inactive ones included, go into the one ragdoll,
        // character after character. A part that a character lacks is skipped.
        for (const char* part : kRagdollParts) {
            engine::Transform* bone = character.transform().Find(part);
            if (!bone)
                continue;
            // Both lists grow together, even when a bone has no body or collider, so one index
            // means the same bone in each.
            doll.rb.emplace_back(bone->gameObject().GetComponent<engine::Rigidbody>());
            doll.col.emplace_back(bone->gameObject().GetComponent<engine::Collider>());
        }
        character.SetActive(i == 0);
        b.characters.push_back(&character);
    }

    // Attached to the root and not to the pose, so the sway of the animation doesn't reach the
    // camera's target.
    b.lookAt = &Child("LookAt", &root.transform(), {0, 2.0f, 20.0f}).transform();

    auto& trail = Child("Trail", &root.transform(), {0, -0.4f, -3.0f});
    auto& dust = engine::ParticlePresets::Dust(trail);
    dust.playOnAwake = true;
    b.trail = &trail;
    auto& dashGround = Child("DashGround", &root.transform(), {0, 1.5f, 8.0f});
    engine::ParticlePresets::SpeedLines(dashGround).playOnAwake = true;
    // Both dash effects start switched off and are handed over as objects, while the coin sparkle
    // stays active and is handed over as a particle system.
    dashGround.SetActive(false);
    b.dashGround = &dashGround;
    auto& dashAir = Child("DashAir", &root.transform(), {0, 4.0f, 8.0f});
    auto& airLines = engine::ParticlePresets::SpeedLines(dashAir);
    airLines.playOnAwake = true;
    airLines.startColor = Color(0.8f, 0.95f, 1.0f, 0.8f);
    dashAir.SetActive(false);
    b.dashAir = &dashAir;
    auto& sparkle = Child("CoinSparkle", &root.transform(), {0, 2.0f, 2.0f});
    b.coinFx = &engine::ParticlePresets::Sparks(sparkle);
    b.coinFx->startColor = Color::FromRGB(0xFFD54F);
    b.coinFx->startColor2 = Color::FromRGB(0xFFF59D);
    return b;
}

// A template because the two movement classes are filled through the same member names; a field
// used here has to exist in both.
template <class Movement>
void SetCommon(Movement& m, const GliderTuning& t, const Built& b)
{
    m.addedGravity = t.addedGravity;
    m.addedVelocity = t.addedVelocity;
    m.decelleration = t.decelleration;
    m.velocityClamp = t.velocityClamp;
    m.clampedRotationFactor = t.clampedRotationFactor;
    m.returnFactor = t.returnFactor;
    m.touchSensitivity = t.touchSensitivity;
    m.groundAllowance = t.groundAllowance;
    m.groundCheckTime = t.groundCheckTime;
    m.birdHitVelocity = t.birdHitVelocity;
    m.verticalVelocityLimit = t.verticalVelocityLimit;
    m.lookAtHeightPos = t.lookAtHeightPos;
    m.anim = b.anim;
    // Emptied first, so the list holds just this glider's characters, in the order they were
    // built.
    m.characters.clear();
    for (GameObject* c : b.characters)
        m.characters.emplace_back(c);
    // Ground lines come first and air lines second; the position in the list is all that tells
    // them apart.
    m.dashLines = {b.dashGround, b.dashAir};
    m.trailEffect = b.trail;
    m.coinEffect = b.coinFx;
    m.lookAt = b.lookAt;
}

} // namespace

// The movement's fields are set after AddComponent returns, so code that runs while the component
// is being attached still sees the defaults.
GameObject& BuildPlayerGlider(const GliderTuning& tuning, const Color& wing)
{
    Built b = BuildGlider("PlayerGlider", tuning, 0, wing);
    auto& movement = b.root->AddComponent<PlayerMovement>();
    SetCommon(movement, tuning, b);
    movement.camCheckGroundAllowance = tuning.camCheckGroundAllowance;
    return *b.root;
}

GameObject& BuildRivalGlider(const std::string& name, const GliderTuning& tuning, const RivalTuning& rival,
                             int character, const Color& wing)
{
    Built b = BuildGlider(name, tuning, character, wing);
    // Rivals show no speed lines; those are the player's.
    b.dashGround->SetActive(false);
    b.dashAir->SetActive(false);
    auto& movement = b.root->AddComponent<AIMovement>();
    SetCommon(movement, tuning, b);
    // These three replace values that SetCommon has just copied from the glider tuning. Moved
    // above that call, they would be lost.
    movement.addedVelocity = rival.addedVelocity;
    movement.decelleration = rival.decelleration;
    movement.velocityClamp = rival.velocityClamp;
    movement.randomTouchTime = rival.randomTouchTime;
    movement.randomDeltaRange = rival.randomDeltaRange;
    movement.randomDeltaTime = rival.randomDeltaTime;
    movement.boostVelocity = rival.boostVelocity;
    return *b.root;
}

} // namespace content
