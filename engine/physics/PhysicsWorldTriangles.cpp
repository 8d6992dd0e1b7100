// Triangles near a box: what a body's contacts with a fixed mesh start from, found through the mesh's
// ray grid instead of a walk down its tree.
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {

void PhysicsWorld::Impl::TreeData::PrepareReach()
{
    reach.clear();
    btOptimizedBvh* bvh = shape->getOptimizedBvh();
    const size_t triangles = indices.size() / 3;
    if (!bvh || !bvh->isQuantized() || treeOrder.empty() || !grid.built())
        return;
    const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0)
        return;
    // The walk covers the root's subtree: as many nodes as the root's escape index, or the lone leaf.
    const int used = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    if (used <= 0 || used > nodes.size())
        return;
    std::vector<LeafReach> found(triangles);
    struct Open {
        int end;
        unsigned short lowest[3], highest[3];
    };
    std::vector<Open> open;
    for (int i = 0; i < used; ++i) {
        while (!open.empty() && open.back().end <= i)
            open.pop_back();
        const btQuantizedBvhNode& n = nodes[i];
        Open here{};
        for (int a = 0; a < 3; ++a) {
            here.lowest[a] = open.empty() ? n.m_quantizedAabbMin[a] : std::max(open.back().lowest[a], n.m_quantizedAabbMin[a]);
            here.highest[a] = open.empty() ? n.m_quantizedAabbMax[a] : std::min(open.back().highest[a], n.m_quantizedAabbMax[a]);
        }
        if (!n.isLeafNode()) {
            here.end = i + n.getEscapeIndex();
            open.push_back(here);
            continue;
        }
        const int t = n.getTriangleIndex();
        if (n.getPartId() != 0 || t < 0 || static_cast<size_t>(t) >= triangles || found[static_cast<size_t>(t)].node >= 0)
            return; // not a tree walked as this one expects: leave every box to the walk
        LeafReach& r = found[static_cast<size_t>(t)];
        r.node = i;
        std::copy(here.lowest, here.lowest + 3, r.lowest);
        std::copy(here.highest, here.highest + 3, r.highest);
    }
    for (const LeafReach& r : found)
        if (r.node < 0)
            return;
    // One quantum in each axis, from the tree's own mapping. Bounds are rounded out by up to two quanta
    // on either side, and a flat triangle's leaf widened by a millimetre: a margin past both covers them.
    const unsigned short zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    const btVector3 quantum = bvh->unQuantize(one) - bvh->unQuantize(zero);
    quantumPad = quantum * btScalar(8) + btVector3(0.01f, 0.01f, 0.01f);
    reach = std::move(found);
}

void PhysicsWorld::Impl::TreeShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                                       const btVector3& aabbMax) const
{
    TreeData& d = *data;
    const btOptimizedBvh* bvh = const_cast<TreeShape*>(this)->getOptimizedBvh();
    if (d.reach.empty() || !bvh) {
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    unsigned short low[3], high[3];
    bvh->quantizeWithClamp(low, aabbMin, 0);
    bvh->quantizeWithClamp(high, aabbMax, 1);
    // Every triangle the walk would reach lies within the box widened by the rounding: the grid finds
    // those, the bounds tell the ones the walk reaches, and their leaves' order is the walk's.
    std::vector<std::pair<int, int>>& near = d.nearLeaves;
    near.clear();
    const bool few = d.grid.ForEachNear(aabbMin.x() - d.quantumPad.x(), aabbMin.z() - d.quantumPad.z(),
                                        aabbMax.x() + d.quantumPad.x(), aabbMax.z() + d.quantumPad.z(), [&](int t) {
        const LeafReach& r = d.reach[static_cast<size_t>(t)];
        if (low[0] <= r.highest[0] && high[0] >= r.lowest[0] && low[1] <= r.highest[1] && high[1] >= r.lowest[1] &&
            low[2] <= r.highest[2] && high[2] >= r.lowest[2])
            near.emplace_back(r.node, t);
    });
    if (!few) {
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax); // a box across much of the mesh
        return;
    }
    std::sort(near.begin(), near.end());
    const btVector3& scaling = m_meshInterface->getScaling();
    const float* v = d.vertices.data();
    const int* index = d.indices.data();
    btVector3 triangle[3];
    for (const auto& [node, t] : near) {
        for (int k = 2; k >= 0; --k) {
            const float* p = v + static_cast<size_t>(index[t * 3 + k]) * 3;
            triangle[k] = btVector3(p[0] * scaling.getX(), p[1] * scaling.getY(), p[2] * scaling.getZ());
        }
        callback->processTriangle(triangle, 0, t);
    }
}

} // namespace engine
