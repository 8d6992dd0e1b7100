#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

#include <vector>

namespace engine {
class MeshRenderer;
}

// Turns every mesh beneath it into a collidable prop that can be stood on the ground.
class ObstracleAdderTool final : public engine::Behaviour {
public:
    engine::MaterialPtr colorPallet;
    std::vector<engine::Ref<engine::MeshRenderer>> meshes;

    void Start() override;
    void Ready();
};
