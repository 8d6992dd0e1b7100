#include "engine/physics/OverlapPairCache.h"

#include <algorithm>

namespace engine {

OverlapPairCache::OverlapPairCache(int capacity)
{
    // Room for a shatter's pairs from the start: growing the hash table rehashes every pair mid-step.
    getOverlappingPairArray().reserve(capacity);
    m_hashTable.resize(capacity, BT_NULL_PAIR);
    m_next.resize(capacity, BT_NULL_PAIR);
    listSlots.reserve(static_cast<size_t>(capacity));
    positionsOf.reserve(static_cast<size_t>(capacity) / 4);
}

btBroadphasePair* OverlapPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1)
{
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (pair && getNumOverlappingPairs() > before)
        Note(getNumOverlappingPairs() - 1); // a new pair goes to the end of the array
    return pair;
}

// Bullet takes the pair out and moves the last pair into its place; the index follows.
void* OverlapPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher)
{
    if (btBroadphasePair* pair = findPair(proxy0, proxy1)) {
        const int position = static_cast<int>(pair - &getOverlappingPairArray()[0]);
        const int last = getNumOverlappingPairs() - 1;
        Forget(position);
        if (position != last)
            Move(last, position);
        listSlots.pop_back();
    }
    return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
}

// Bullet's scan cleans the proxy's pairs from the front of the array to the back; so does this.
void OverlapPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    auto it = positionsOf.find(proxy);
    if (it == positionsOf.end())
        return;
    std::vector<int> positions = it->second;
    std::sort(positions.begin(), positions.end());
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int p : positions)
        cleanOverlappingPair(pairs[p], dispatcher);
}

// Bullet's scan removes the first of the proxy's pairs it meets, looks again at the same place (now
// holding the pair that was last) and goes on: each removal takes the proxy's pair nearest the front.
void OverlapPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    for (auto it = positionsOf.find(proxy); it != positionsOf.end(); it = positionsOf.find(proxy)) {
        const std::vector<int>& positions = it->second;
        const btBroadphasePair& pair = getOverlappingPairArray()[*std::min_element(positions.begin(), positions.end())];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    }
}

void OverlapPairCache::Note(int position)
{
    const btBroadphasePair& pair = getOverlappingPairArray()[position];
    listSlots.resize(static_cast<size_t>(position) + 1);
    for (int side = 0; side < 2; ++side) {
        std::vector<int>& list = positionsOf[side == 0 ? pair.m_pProxy0 : pair.m_pProxy1];
        listSlots[static_cast<size_t>(position)][static_cast<size_t>(side)] = static_cast<int>(list.size());
        list.push_back(position);
    }
}

void OverlapPairCache::Forget(int position)
{
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int side = 0; side < 2; ++side) {
        const btBroadphaseProxy* proxy = side == 0 ? pairs[position].m_pProxy0 : pairs[position].m_pProxy1;
        auto it = positionsOf.find(proxy);
        std::vector<int>& list = it->second;
        const int slot = listSlots[static_cast<size_t>(position)][static_cast<size_t>(side)];
        const int moved = list.back();
        list[static_cast<size_t>(slot)] = moved;
        list.pop_back();
        if (moved != position)
            listSlots[static_cast<size_t>(moved)][pairs[moved].m_pProxy0 == proxy ? 0 : 1] = slot;
        if (list.empty())
            positionsOf.erase(it);
    }
}

void OverlapPairCache::Move(int from, int to)
{
    const btBroadphasePair& pair = getOverlappingPairArray()[from];
    const std::array<int, 2> slots = listSlots[static_cast<size_t>(from)];
    positionsOf[pair.m_pProxy0][static_cast<size_t>(slots[0])] = to;
    positionsOf[pair.m_pProxy1][static_cast<size_t>(slots[1])] = to;
    listSlots[static_cast<size_t>(to)] = slots;
}

bool OverlapPairCache::IndexHolds() const
{
    const btBroadphasePairArray& pairs = const_cast<OverlapPairCache*>(this)->getOverlappingPairArray();
    if (listSlots.size() != static_cast<size_t>(pairs.size()))
        return false;
    size_t listed = 0;
    for (const auto& [proxy, positions] : positionsOf) {
        if (positions.empty())
            return false;
        listed += positions.size();
        for (size_t slot = 0; slot < positions.size(); ++slot) {
            const int p = positions[slot];
            if (p < 0 || p >= pairs.size())
                return false;
            const int side = pairs[p].m_pProxy0 == proxy ? 0 : (pairs[p].m_pProxy1 == proxy ? 1 : -1);
            if (side < 0 || listSlots[static_cast<size_t>(p)][static_cast<size_t>(side)] != static_cast<int>(slot))
                return false;
        }
    }
    return listed == 2 * listSlots.size();
}

} // namespace engine
