/*
 * Assembles a ghost bicycle and the character models under one "Ghost" object, repaints them all
 * in a single pass, then wires the parts into a GhostRace component. The repaint walks the model's
 * children, so whatever should look ghostly has to be attached before it runs. Materials and
 * recoloured meshes live in function statics and are reused by later builds. The race display must
 * already exist, because the time difference panel is looked up inside it.
 */
#include "content/race/GhostRider.h"

#include "content/race/HudKit.h"
#include "content/race/RaceHud.h"
#include "content/race/RiderCharacters.h"
#include "content/race/RiderPrefab.h"
#include "content/race/SceneKit.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/hud/UI_Manager.h"
#include "game/race/GhostRace.h"
#include "game/race/Player_Manger.h"

#include <map>

namespace content {

using engine::Color;
using engine::GameObject;

namespace {

// Pale and see-through: the rider's colours washed out toward white under a cool tint.
constexpr Color kGhostTint{0.80f, 0.93f, 1.0f, 0.45f};
// The share of the way each colour moves to white: a channel at 0.2 becomes 0.2 + 0.8 × 0.55 =
// 0.64.
constexpr float kWashOut = 0.55f;

engine::MaterialPtr GhostMaterial()
{
    // Made on the first call and shared by every ghost renderer, so a change to it shows on the
    // whole ghost.
    static const engine::MaterialPtr material = [] {
        auto m = engine::Material::CreateTransparent(kGhostTint);
        m->name = "Ghost";
        return m;
    }();
    return material;
}

// The same shape with its colours washed out; one copy per mesh, shared by every race.
engine::MeshPtr Washed(const engine::MeshPtr& mesh)
{
    // Keyed by the source mesh's address, so two separate meshes with equal contents get a copy
    // each.
    static std::map<const engine::Mesh*, engine::MeshPtr> copies;
    engine::MeshPtr& copy = copies[mesh.get()];
    if (!copy) {
        // Recolouring a copy leaves the source's colours alone for whatever else draws it.
        copy = std::make_shared<engine::Mesh>(*mesh);
        copy->name = mesh->name + "Ghost";
        for (Color& c : copy->colors)
            c = Color::Lerp(c, Color::white(), kWashOut);
        copy->MarkChanged();
    }
    return copy;
}

} // namespace

GhostRace& BuildGhostRace(const RiderTuning& tuning, GameObject& player, UI_Manager& hud)
{
    auto& model = GameObject::Create("Ghost");
    auto& bicycle = Child("GhostBicycle", &model.transform());
    auto& frame = MeshObject("Frame", BicycleMesh(tuning, Color::FromRGB(0xE53935)), &bicycle.transform());
    std::vector<engine::Ref<engine::Transform>> wheels;
    // The wheels sit half a wheelbase either side of the frame's origin, the one at +z first in
    // the list: a wheelbase of 1.2 gives +0.6 and -0.6.
    const float hub = tuning.wheelBase * 0.5f;
    for (float z : {hub, -hub})
        wheels.emplace_back(&MeshObject("Wheel", WheelMesh(tuning), &frame.transform(), {0, 0, z}).transform());

    std::vector<engine::Ref<GameObject>> characters;
    for (int i = 0; i < kCharacterCount; ++i) {
        GameObject& character = BuildCharacterModel(i, &model.transform());
        character.AddComponent<engine::Animator>().SetController(RiderAnimatorController());
        characters.emplace_back(&character);
    }
    for (engine::MeshRenderer* renderer : model.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        renderer->material = GhostMaterial();
        renderer->castShadows = false;
        // A renderer without a filter or mesh gets the material only.
        if (auto* filter = renderer->gameObject().GetComponent<engine::MeshFilter>(); filter && filter->mesh)
            filter->mesh = Washed(filter->mesh);
    }

    auto& race = GameObject::Create("GhostRace").AddComponent<GhostRace>();
    race.player = player.GetComponent<Player_Manger>();
    race.ghost = &model;
    race.ghostBicycle = &bicycle.transform();
    race.ghostCharacters = characters;
    race.ghostWheels = wheels;
    race.wheelRadius = tuning.wheelRadius;
    // If the display has no child of this name, the panel and its text stay unset on the race.
    if (engine::Transform* pill = hud.transform().Find(kGhostDifferenceName)) {
        race.differencePanel = &pill->gameObject();
        race.timeDifference = pill->gameObject().GetComponentInChildren<engine::Text>(true);
    }
    // The display's own "faster" and "slower", in the colour-blind-safe set when the player picked it.
    race.fasterColor = hudkit::Colours().good;
    race.slowerColor = hudkit::Colours().bad;
    // The ghost starts hidden. GhostRace sits on an object of its own, so switching the model off
    // does not switch off the component that drives it.
    model.SetActive(false);
    return race;
}

} // namespace content
