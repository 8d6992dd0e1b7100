#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

#include <vector>

namespace engine {
class GameObject;
}

// A set of contact points (its direct children) with a nearest-point query.
class ObstracleHandler final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> contactPoints;

    void Awake() override;
    engine::GameObject* GiveNearestPoint(const engine::Vector3& myTransformPos) const;
    // Ties keep the earlier point; an empty list gives null.
    static engine::GameObject* GetClosestPathPoint(const engine::Vector3& myTransformPos,
                                                   const std::vector<engine::Ref<engine::GameObject>>& enemies);
};
