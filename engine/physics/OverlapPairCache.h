#pragma once
// Included by the physics world's inside only: it is a piece of Bullet's broadphase.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <array>
#include <unordered_map>
#include <vector>

namespace engine {

// Bullet's hashed pair cache that also knows where each object's pairs sit in its array. Taking an
// object out of the world then visits its own pairs, not every pair in the world (a shatter's 512
// fragments leave in one frame, each with a dozen pairs among thousands). The pairs are cleaned and
// removed in the same order Bullet's own scans would take, so the array, and with it the order in
// which the next step meets the pairs, comes out exactly the same.
class OverlapPairCache final : public btHashedOverlappingPairCache {
public:
    // capacity must be a power of two: Bullet hashes by capacity - 1.
    explicit OverlapPairCache(int capacity);

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Whether the index agrees with the array (for tests).
    bool IndexHolds() const;

private:
    void Note(int position);
    void Forget(int position);
    void Move(int from, int to);

    // Array positions of each proxy's pairs, in no order.
    std::unordered_map<const btBroadphaseProxy*, std::vector<int>> positionsOf;
    // For each pair (by array position), where it sits in the lists of its proxy 0 and proxy 1.
    std::vector<std::array<int, 2>> listSlots;
};

} // namespace engine
