// What the page can ask the running game, for its own scripts and the browser tests: the scene, the
// coin balance, the player's place on the track and the buttons on screen with their rectangles.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/OutsideText.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/progress/PrefKeys.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

std::string stateText;

nlohmann::json Buttons(engine::Engine& e)
{
    nlohmann::json list = nlohmann::json::array();
    engine::UiSystem& ui = engine::UiSystem::Of(e);
    for (engine::Button* button : e.FindObjectsOfType<engine::Button>()) {
        if (!button->isActiveAndEnabled())
            continue;
        engine::UiPlacement placed;
        if (!ui.Locate(button->gameObject(), placed))
            continue;
        const engine::Rect& box = placed.bounds;
        std::string label;
        if (engine::Text* text = button->gameObject().GetComponentInChildren<engine::Text>())
            label = text->text;
        list.push_back({{"name", engine::OutsideText::Printable(button->gameObject().name)},
                        {"label", engine::OutsideText::Printable(label)},
                        {"interactable", button->interactable},
                        {"x", box.x},
                        {"y", box.y},
                        {"width", box.width},
                        {"height", box.height}});
    }
    return list;
}

} // namespace

extern "C" {

// One JSON object; the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* downhill_state()
{
    engine::Engine* e = engine::Engine::Current();
    nlohmann::json state;
    if (!e) {
        stateText = "{}";
        return stateText.c_str();
    }
    engine::Scene& scene = e->scenes().GetActiveScene();
    engine::Screen& screen = e->GetOrAddSystem<engine::Screen>();
    state["scene"] = scene.buildIndex();
    state["sceneName"] = scene.name();
    state["frame"] = e->frameCount();
    state["width"] = screen.pixelWidth;
    state["height"] = screen.pixelHeight;
    if (engine::PrefsStore* prefs = e->prefs())
        state["coins"] = prefs->GetInt(PrefKeys::Coins, PrefKeys::CoinsWhenMissing);
    if (GameManager* manager = GameManager::instance.get()) {
        if (engine::GameObject* player = manager->player.get()) {
            engine::Vector3 p = player->transform().position();
            // heading: the yaw in degrees, [0, 360), positive to the right.
            state["player"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"heading", player->transform().eulerAngles().y}};
            if (Player_Manger* manger = player->GetComponent<Player_Manger>())
                state["running"] = manger->canRun;
        }
    }
    state["buttons"] = Buttons(*e);
    stateText = state.dump();
    return stateText.c_str();
}

} // extern "C"
