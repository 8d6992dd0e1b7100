/*
 * Awake lists the direct children as contact points, and the query returns the one at the shortest
 * straight-line distance. Children added after Awake are not in the list.
 */
#include "game/world/ObstracleHandler.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

void ObstracleHandler::Awake()
{
    contactPoints.clear();
    for (int i = 0; i < transform().childCount(); ++i)
        contactPoints.emplace_back(&transform().GetChild(i)->gameObject());
}

engine::GameObject* ObstracleHandler::GiveNearestPoint(const engine::Vector3& myTransformPos) const
{
    return GetClosestPathPoint(myTransformPos, contactPoints);
}

engine::GameObject* ObstracleHandler::GetClosestPathPoint(const engine::Vector3& myTransformPos,
                                                          const std::vector<engine::Ref<engine::GameObject>>& enemies)
{
    engine::GameObject* best = nullptr;
    float bestDistance = engine::Mathf::Infinity;
    for (const auto& point : enemies) {
        // A point that no longer exists is passed over; if none is left, the result is null.
        if (!point)
            continue;
        const float distance = engine::Vector3::Distance(point->transform().position(), myTransformPos);
        // Strictly less, so distances of 4, 2 and 2 give the second point.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point.get();
        }
    }
    return best;
}
