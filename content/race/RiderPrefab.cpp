/*
 * Assembles a complete rider, for the player or a bot, out of code instead of a stored asset. The
 * two prefab functions build the bicycle and wheel meshes once and keep them in a factory, which
 * runs BuildRider for each rider. BuildRider works from the inside out: physics body and wheel
 * contacts, then the visible bicycle and characters, then label, effects and probes, and at last
 * the controller that receives references to them all. The physics parts hang on the rider itself
 * and the visible ones under a separate mesh node, so the drawing can lean without tilting the
 * contacts.
 */
#include "content/race/RiderPrefab.h"

#include "content/race/BlobShadow.h"
#include "content/race/RiderCharacters.h"
#include "content/race/SceneKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/CameraShakeSource.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/race/BicycleController.h"
#include "game/race/BotHandler.h"
#include "game/race/CollisionHandler.h"
#include "game/race/Player_Manger.h"
#include "game/race/RagdollManager.h"

#include <memory>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::LayerMask;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Quaternion;
using engine::Vector3;
namespace Layer = engine::Layer;

namespace {

// Lays a square bar from a to b: a box as long as their distance along z, turned to face b and
// centred on the midpoint. From seat (0, 1.5, -0.8) to head (0, 1.5, 1.5) it is 2.3 long and
// centred at z 0.35. The points must differ, as a zero vector gives no direction.
void Tube(Mesh& m, const Vector3& a, const Vector3& b, float thickness, const Color& c)
{
    Vector3 d = b - a;
    auto tube = MeshBuilder::Box({thickness, thickness, d.magnitude()}, c);
    MeshBuilder::Transform(*tube, (a + b) * 0.5f, Quaternion::LookRotation(d).eulerAngles());
    m.Append(*tube);
}

// One friction value serves both rest and sliding, and one combine mode serves both friction and
// bounce.
engine::PhysicMaterialPtr Surface(const char* name, float friction, float bounce,
                                  engine::PhysicMaterialCombine combine)
{
    auto m = std::make_shared<engine::PhysicMaterial>();
    m->name = name;
    m->dynamicFriction = friction;
    m->staticFriction = friction;
    m->bounciness = bounce;
    m->frictionCombine = combine;
    m->bounceCombine = combine;
    return m;
}

// The preset puts its particle system on a new child at the given local position, so the effect
// travels with the rider.
engine::ParticleSystem& Effect(const char* name, GameObject& rider, const Vector3& at,
                               engine::ParticleSystem& (*preset)(GameObject&))
{
    auto& host = Child(name, &rider.transform(), at);
    return preset(host);
}

GameObject& BuildRider(const RiderTuning& t, bool bot, bool preActive, const MeshPtr& bike, const MeshPtr& wheelMesh)
{
    // Made on the first call and shared by every later rider, so changing either through one rider
    // changes it for all. Zero friction with Minimum keeps the other surface's grip from being
    // mixed in; grip comes from the wheels instead.
    static const auto bodySurface = Surface("RiderBody", 0.0f, 0.0f, engine::PhysicMaterialCombine::Minimum);
    static const auto landing = engine::SoundBank::MakeLandingThud();

    auto& rider = GameObject::Create(bot ? "BotRider" : "PlayerRider");
    rider.tag = bot ? "Untagged" : "Player";

    auto& body = rider.AddComponent<engine::Rigidbody>();
    body.mass = t.mass;
    body.drag = t.drag;
    body.isKinematic = true; // stands until the race starts it
    // Contacts cannot tip the rider over; turning has to come from code.
    body.constraints = engine::RigidbodyConstraints::FreezeRotation;
    auto& box = rider.AddComponent<engine::BoxCollider>();
    box.size = t.bodySize;
    box.center = t.bodyCenter;
    box.material = bodySurface;

    // Both the bicycle controller and the rider controller get this list, front wheel first.
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    // With a wheel base of 4.4 the contacts sit at z 2.2 and -2.2. The drawn wheels below and the
    // hubs in BicycleMesh use the same halves, so all three move together when the base changes.
    for (auto [name, z] : {std::pair{"FrontWheel", t.wheelBase * 0.5f}, std::pair{"RearWheel", -t.wheelBase * 0.5f}}) {
        auto& w = Child(name, &rider.transform(), {0, 0, z}).AddComponent<engine::WheelCollider>();
        w.radius = t.wheelRadius;
        w.suspensionDistance = t.suspensionDistance;
        w.suspensionSpring = {t.spring, t.damper, t.suspensionTarget};
        w.sidewaysFriction.stiffness = t.sidewaysStiffness;
        w.forwardFriction.stiffness = t.forwardStiffness;
        wheels.push_back(&w);
    }
    auto& kit = rider.AddComponent<BicycleController>();
    kit.wheels = wheels;
    kit.wheelRadius = t.wheelRadius;

    // The suspension holds the origin about 2.25 over the ground: the drawn wheels sit on it.
    auto& mesh = Child(kRiderMeshName, &rider.transform());
    // The wheel models hang on the bicycle, and bicycle and seat on the mesh node, so leaning that
    // one node carries bike and character along.
    auto& bicycle = MeshObject("Bicycle", bike, &mesh.transform());
    for (auto [name, z] : {std::pair{"FrontWheelModel", t.wheelBase * 0.5f}, std::pair{"RearWheelModel", -t.wheelBase * 0.5f}})
        kit.wheelModels.push_back(&MeshObject(name, wheelMesh, &bicycle.transform(), {0, 0, z}));
    kit.leanFrame = &mesh;
    auto& seat = Child(kRiderSeatName, &mesh.transform(), {0, 1.6f, -0.75f});
    std::vector<engine::Ref<GameObject>> characters;
    // All the characters are built on the one seat, and each one's place in the list is its
    // character index, which the controller can then choose by.
    for (int i = 0; i < kCharacterCount; ++i)
        characters.push_back(&BuildCharacter(i, &seat.transform()));

    auto& ui = Child("UI", &rider.transform(), {0, 10.5f, 0}, Layer::UI);
    auto& canvas = ui.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::WorldSpace;
    ui.AddComponent<engine::UiRect>().sizeDelta = {6, 3};
    // Stays null for the player, who has no coloured tag; only the bot's driver reads it.
    engine::Image* badge = nullptr;
    if (bot) {
        auto& tag = Child("Tag", &ui.transform(), {}, Layer::UI);
        tag.AddComponent<engine::UiRect>().SetStretch();
        badge = &tag.AddComponent<engine::Image>();
        badge->shape = engine::ImageShape::RoundedRectangle;
        badge->cornerRadius = 1.2f;
        badge->raycastTarget = false;
    }
    auto& label = Child("PosNo", &ui.transform(), {}, Layer::UI);
    label.AddComponent<engine::UiRect>().SetStretch();
    // The holder faces the camera, so the camera sees the label's back: mirror it to read right.
    label.transform().SetLocalScale({-1, 1, 1});
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = 2.6f;
    text.fontStyle = engine::FontStyle::Bold;
    text.color = bot ? Color::FromRGB(0xFFE082) : Color::white();
    text.outlineWidth = 0.15f;
    text.raycastTarget = false;

    AddBlobShadow(rider, 3.7f);

    // Placed at the bottom of the rear wheel: y -1.5 and z -2.2 with the default tuning.
    auto& dust = Effect("Dust", rider, {0, -t.wheelRadius, -t.wheelBase * 0.5f}, &engine::ParticlePresets::Dust);
    auto& speed = Effect("SpeedLines", rider, {0, 4, 26}, &engine::ParticlePresets::SpeedLines);
    auto& boostFx = Effect("BoostEffect", rider, {0, 1, -2}, &engine::ParticlePresets::Sparks);
    // The spark preset is recoloured on this instance, so other users of the preset keep its own
    // colours.
    boostFx.startColor = Color::FromRGB(0x40C4FF);
    boostFx.startColor2 = Color::FromRGB(0xE1F5FE);
    auto& confetti = Effect("Confetti", rider, {0, 9, 6}, &engine::ParticlePresets::Confetti);
    auto& land = Child("LandEffect", &rider.transform()).AddComponent<engine::AudioSource>();
    land.clip = landing;
    land.playOnAwake = false;

    // One probe per tuned position, so adding an entry to the tuning adds a ray without a change
    // here. Each looks for the obstacle layer alone.
    for (auto at : t.probePositions) {
        auto& probe = Child("ObstacleProbe", &rider.transform(), at).AddComponent<CollisionHandler>();
        probe.collsionRadius = t.probeLength;
        probe.collisionLayers = LayerMask::Of(Layer::Obstracle);
    }
    auto& shake = rider.AddComponent<engine::CameraShakeSource>();
    shake.amplitude = t.shakeAmplitude;
    shake.rotationAmplitude = t.shakeRotationAmplitude;

    if (bot) {
        auto& driver = rider.AddComponent<BotHandler>();
        // The flag reaches the driver only; the body above is kinematic either way.
        driver.isPreActive = preActive;
        driver.inputDelay = t.botInputDelay;
        driver.uiSizeRetain = t.botTagPixels;
        driver.tagColors = {Color::FromRGB(0xE53935), Color::FromRGB(0x8E24AA), Color::FromRGB(0x1E88E5),
                            Color::FromRGB(0x00897B), Color::FromRGB(0xF4511E), Color::FromRGB(0x6D4C41)};
        driver.imageTag = badge;
        driver.tagNo = &text;
    }

    // Added after the parts it points to, since each reference below needs its object built. The
    // raw pointers and the wheel list all belong to this same rider.
    auto& pm = rider.AddComponent<Player_Manger>();
    pm.isBotControlled = bot;
    // The value comes from the rider tuning for bots too, so a bot's own limit has to be put into
    // that tuning before the prefab is made, or set on the controller afterwards.
    pm.clampVelocity = t.clampVelocity;
    pm.boost = t.boost;
    pm.landingBoost = t.landingBoost;
    pm.groundCheckDistance = t.groundCheckDistance;
    pm.groundCheckLayer = LayerMask::Of(Layer::Ground);
    pm.obstracleLayer = LayerMask::Of(Layer::Obstracle);
    pm.rotateSensitivity = t.rotateSensitivity;
    pm.isInAirCheckTimeCheckTime = t.isInAirCheckTimeCheckTime;
    pm.wheels = wheels;
    pm.characters = characters;
    pm.mesh = &mesh;
    pm.ui = &ui;
    pm.posNoUI = &text;
    pm.dust = &dust;
    pm.boostParameters = &boostFx;
    pm.speedParticles = &speed;
    pm.confetti = &confetti;
    pm.landEffect = &land;
    // Both ragdoll surfaces are handed over so that the controller can pick between the finish
    // throw and the crash.
    pm.ragdollMaterialBouncy = RagdollBouncyMaterial();
    pm.ragdollMaterialStiff = RagdollStiffMaterial();

    // A knocked-off body lies among riders and bicycles without being shoved by them.
    engine::Physics::IgnoreLayerCollision(Layer::Ragdoll, Layer::Default);
    // The listeners hold a reference they test first, so an event arriving after the controller is
    // gone is ignored.
    engine::Ref<Player_Manger> manger = &pm;
    // Every character is wired, not just the one in use, so changing character needs no new
    // listener. One without a ragdoll manager is skipped.
    for (const auto& character : characters)
        if (auto* ragdoll = character->GetComponent<RagdollManager>())
            ragdoll->ReachedYardStick.AddListener([manger] {
                if (manger)
                    manger->ReachedYardStick();
            });
    return rider;
}

} // namespace

MeshPtr WheelMesh(const RiderTuning& t)
{
    auto m = std::make_shared<Mesh>();
    const Color tyre = Color::FromRGB(0x212121), metal = Color::FromRGB(0xBDBDBD);
    // The cylinder is turned 90 degrees about z to lay its axis along x, the axle the wheel spins
    // about.
    auto wheel = MeshBuilder::Cylinder(t.wheelRadius, 0.35f, 12, tyre);
    MeshBuilder::Transform(*wheel, {}, {0, 0, 90});
    m->Append(*wheel);
    // Slightly wider than the tyre, 0.4 against 0.35, so the rim shows 0.025 proud on each side
    // instead of being buried in it. The spokes, at 0.42, stand out further still.
    auto rim = MeshBuilder::Cylinder(t.wheelRadius * 0.35f, 0.4f, 8, metal);
    MeshBuilder::Transform(*rim, {}, {0, 0, 90});
    m->Append(*rim);
    // Each box runs through the hub, so three at 60-degree steps look like six spokes. At 1.8
    // times the radius they reach 90% of the way out: 1.35 on a wheel of 1.5.
    for (float a : {0.0f, 60.0f, 120.0f}) {
        auto spoke = MeshBuilder::Box({0.42f, t.wheelRadius * 1.8f, 0.12f}, metal);
        MeshBuilder::Transform(*spoke, {}, {a, 0, 0});
        m->Append(*spoke);
    }
    // Needed after the last append, so that the bounds cover the parts added by hand.
    m->RecalculateBounds();
    return m;
}

MeshPtr BicycleMesh(const RiderTuning& t, const Color& frame)
{
    auto m = std::make_shared<Mesh>();
    const Color tyre = Color::FromRGB(0x212121), metal = Color::FromRGB(0xBDBDBD);
    float hub = t.wheelBase * 0.5f;
    // Only the hubs follow the tuned wheel base; the other points are fixed, so a very different
    // base stretches the rear stays and the fork but leaves the main frame as it is.
    const Vector3 rear(0, 0, -hub), front(0, 0, hub), bracket(0, 0.1f, -0.2f), seat(0, 1.5f, -0.8f),
        head(0, 1.5f, 1.5f), bar(0, 2.5f, 1.75f);
    Tube(*m, seat, head, 0.28f, frame);
    Tube(*m, head, bracket, 0.3f, frame);
    Tube(*m, bracket, seat, 0.28f, frame);
    Tube(*m, bracket, rear, 0.2f, frame);
    Tube(*m, seat, rear, 0.2f, frame);
    Tube(*m, head, front, 0.22f, metal);
    Tube(*m, head, bar, 0.2f, metal);
    m->Append(*MeshBuilder::Box({1.8f, 0.16f, 0.16f}, tyre), bar);
    m->Append(*MeshBuilder::Box({0.55f, 0.22f, 1.0f}, tyre), seat + Vector3(0, 0.2f, 0));
    m->RecalculateBounds();
    return m;
}

engine::PhysicMaterialPtr RagdollBouncyMaterial()
{
    // Maximum keeps at least 0.55 of bounce even against a surface that has none.
    static const auto m = Surface("RagdollBouncy", 0.25f, 0.55f, engine::PhysicMaterialCombine::Maximum);
    return m;
}

engine::PhysicMaterialPtr RagdollStiffMaterial()
{
    // Maximum holds friction at 0.9 or more, but with zero bounce here the other surface's bounce
    // still counts.
    static const auto m = Surface("RagdollStiff", 0.9f, 0.0f, engine::PhysicMaterialCombine::Maximum);
    return m;
}

engine::Prefab PlayerRiderPrefab(const RiderTuning& tuning)
{
    // The tuning is copied and the meshes are built now, once. Later changes to the caller's
    // tuning do not reach this prefab, and all its riders share the two meshes.
    return engine::Prefab("PlayerRider", [tuning, bike = BicycleMesh(tuning, Color::FromRGB(0xE53935)),
                                          wheel = WheelMesh(tuning)]() -> GameObject& {
        return BuildRider(tuning, false, false, bike, wheel);
    });
}

engine::Prefab BotRiderPrefab(const RiderTuning& tuning, bool preActive)
{
    return engine::Prefab("BotRider", [tuning, preActive, bike = BicycleMesh(tuning, Color::FromRGB(0x546E7A)),
                                       wheel = WheelMesh(tuning)]() -> GameObject& {
        return BuildRider(tuning, true, preActive, bike, wheel);
    });
}

} // namespace content
