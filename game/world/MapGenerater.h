#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/progress/LevelType.h"
#include "game/world/LevelsPallet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Light;
} // namespace engine

// Assembles the race scene's track from the planet's palette when the scene is created: a start part,
// up to four terrain pieces chained by their exit anchors, an end part; then sky, fog, sun, materials
// and the planet's special effect.
class MapGenerater final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> player; // element 0 is trailed by the special effect
    std::int32_t currentLevel = 1; // 1-based row in the scene; the 0-based row once built
    engine::Ref<engine::Light> ambientLight;
    LevelsPalletPtr currentPallet;
    LevelsPalletPtr greenObstracles;
    LevelsPalletPtr desertObstracles;
    LevelsPalletPtr lavaObstracles;
    LevelsPalletPtr highObstracles;
    LevelsPalletPtr fallguysObstracles;
    LevelsPalletPtr kryptoObstracles;
    LevelsPalletPtr retroObstracles;
    LevelsPalletPtr candyObstracles;
    LevelsPalletPtr snowObstracles;
    LevelsPalletPtr forestObstracles;
    LevelsPalletPtr waterObstracles;
    std::vector<LevelType> levelType;
    std::vector<std::int32_t> terriain1;
    std::vector<std::int32_t> terriain2;
    std::vector<std::int32_t> terriain3;
    std::vector<std::int32_t> terriain4;
    engine::Ref<engine::GameObject> start;
    engine::Ref<engine::GameObject> end;
    engine::Ref<engine::GameObject> first;
    engine::Ref<engine::GameObject> second;
    engine::Ref<engine::GameObject> third;
    engine::Ref<engine::GameObject> fourth;

    void Awake() override;

    // The palette slot of a planet type; empty for a value outside the table.
    LevelsPalletPtr PalletFor(LevelType type) const;
    // Everything in the rows and palettes that the assembly of the given 1-based row cannot honour, one
    // line each; empty for sound content. Checked by the content tests of every race scene.
    std::vector<std::string> ContentProblems(int level) const;

private:
    void Assemble(int row);
    // Hands the palette's obstacles to the placer on the piece's child 0 and scatters them.
    void PlaceObstacles(engine::GameObject& piece);
};
