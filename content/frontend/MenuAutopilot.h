#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

#include <string>

namespace engine {
class GameObject;
}

namespace content {

// Plays the menu as a person would, through the pointer: watches an ad it finds over the menu to its end
// and closes it (the finish's claim comes back to the menu while its ad runs), opens the chest when one is
// ready, buys a character when the coins allow, then pages to the highest unlocked planet and presses play.
class MenuAutopilot final : public engine::Behaviour {
public:
    float lookTime = 0.4f; // real seconds between two taps

    void Update() override;

private:
    void Decide();
    bool Tap(engine::GameObject* target);
    engine::GameObject* Named(const std::string& name) const;
    int WantedCharacter() const;

    bool pressing = false;
    engine::Vector2 pointer{};
    float nextLook = 0.0f;
    bool played = false;
    bool boughtThisVisit = false;
};

} // namespace content
