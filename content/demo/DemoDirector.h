#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace content {

// Runs the engine demo: a routine that counts seconds, a repeating delayed call that drops blocks in
// turn, and tweens that spin, pulse and slide the show pieces.
class DemoDirector final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> blocks;
    engine::Ref<engine::GameObject> spinner;
    engine::Ref<engine::GameObject> pulser;
    engine::Ref<engine::GameObject> slider;
    float dropInterval = 1.5f;

    int ticks = 0;
    int drops = 0;
    int slides = 0;

    void Start() override;

private:
    engine::Routine CountSeconds();
    void DropNextBlock();
    void Slide(float toX);
};

} // namespace content
