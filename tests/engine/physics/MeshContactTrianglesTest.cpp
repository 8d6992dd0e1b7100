// A fixed mesh hands a box's nearby triangles to contacts through its ray grid: exactly the triangles
// Bullet's tree walk hands on, with the same corners, in the same order, for boxes of every size and
// place, on a bumpy terrain and on a soup of slivers, flat and upright triangles.
#include "PhysicsScene.h"

#include "engine/core/Mesh.h"

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <random>
#include <vector>

namespace physics_test {

namespace {

// Records the triangles a walk hands on, in the order they come, so that two walks can be compared
// entry by entry. It keeps copies of the corners, since the array passed to the callback is good
// only during the call.
struct Seen final : btTriangleCallback {
    struct Triangle {
        int part, index;
        float corners[9];
        bool operator==(const Triangle& o) const
        {
            // Corners are compared by their bits, so -0.0 and 0.0 count as different and a corner
            // off by one rounding step fails.
            return part == o.part && index == o.index && std::memcmp(corners, o.corners, sizeof(corners)) == 0;
        }
    };
    std::vector<Triangle> triangles;
    void processTriangle(btVector3* t, int part, int index) override
    {
        Triangle seen{part, index, {}};
        // Corner k starts at index k * 3, so the z of corner 2 lands at 8. The fourth float of a
        // btVector3 is padding here and is left out.
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                seen.corners[k * 3 + a] = t[k][a];
        triangles.push_back(seen);
    }
};

// A grid of 61 by 61 vertices and 7200 triangles, over x -120 to 120 and z 0 to 420, with heights
// within 2 of zero. The fixed seed repeats the same bumps on each run.
std::shared_ptr<Mesh> Terrain()
{
    auto mesh = std::make_shared<Mesh>();
    constexpr int kCells = 60;
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> bump(-2.0f, 2.0f);
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            mesh->vertices.push_back({static_cast<float>(x) * 4.0f - 120.0f, bump(rng), static_cast<float>(z) * 7.0f});
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const std::uint32_t i = static_cast<std::uint32_t>(z * (kCells + 1) + x);
            // A row holds kCells + 1 vertices, so u is one row further in z. For the first cell i
            // = 0, r = 1, u = 61 and ur = 62, giving triangles (0, 61, 1) and (1, 61, 62), which
            // share the edge 1-61.
            const std::uint32_t r = i + 1, u = i + kCells + 1, ur = u + 1;
            mesh->triangles.insert(mesh->triangles.end(), {i, u, r, r, u, ur});
        }
    mesh->RecalculateBounds();
    return mesh;
}

// Makes 900 triangles that share no vertices. The special shapes are applied in order and a later
// one overwrites an earlier: t = 99 is flattened and then made upright, and t = 117 is flattened
// and then gets the sliver's b, which lifts it by 0.1 again.
std::shared_ptr<Mesh> Soup()
{
    auto mesh = std::make_shared<Mesh>();
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> where(-100.0f, 100.0f), size(0.01f, 5.0f);
    for (int t = 0; t < 900; ++t) {
        const Vector3 a(where(rng), where(rng) * 0.05f, where(rng));
        Vector3 b = a + Vector3(size(rng), size(rng) * 0.1f, size(rng));
        Vector3 c = a + Vector3(-size(rng), 0.0f, size(rng));
        if (t % 9 == 0) { // flat in y: its leaf is widened by Bullet
            b.y = a.y;
            c.y = a.y;
        }
        if (t % 11 == 0) { // upright over a line
            b = a + Vector3(2, 0, 2);
            c = a + Vector3(1, 3, 1);
        }
        if (t % 13 == 0) // a sliver along the track
            b = a + Vector3(0.2f, 0.1f, 80.0f);
        for (const Vector3& p : {a, b, c}) {
            mesh->triangles.push_back(static_cast<std::uint32_t>(mesh->vertices.size()));
            mesh->vertices.push_back(p);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace

class MeshContactTriangles : public PhysicsScene {
protected:
    // Sends the same boxes through the shape's own override and through Bullet's base method, and
    // wants equal lists. The failing asserts return from this helper, so the first mismatch ends
    // it.
    void ExpectSameAsTheWalk(const std::shared_ptr<Mesh>& mesh, unsigned seed)
    {
        auto kept = world.TriangleTree(mesh);
        ASSERT_NE(kept, nullptr);
        // The cast is unchecked and relies on TriangleTree handing out this shape type. kept has
        // to stay in scope as long as tree is used.
        auto* tree = static_cast<btBvhTriangleMeshShape*>(kept.get());
        const Bounds b = mesh->bounds();
        std::mt19937 rng(seed);
        // The centres range past the mesh's bounds, so boxes that hang over an edge or miss the
        // mesh are tried too.
        std::uniform_real_distribution<float> x(b.min().x - 10, b.max().x + 10), y(b.min().y - 3, b.max().y + 3),
            z(b.min().z - 10, b.max().z + 10);
        std::uniform_real_distribution<float> small(0.0f, 3.0f), large(3.0f, 60.0f);
        size_t found = 0;
        for (int i = 0; i < 3000; ++i) {
            const btVector3 at(x(rng), y(rng), z(rng));
            // One box in five is 6 to 120 across in x and z; the others are at most 6. Both kinds
            // stay at most 6 high.
            const bool wide = i % 5 == 0;
            const btVector3 half(wide ? large(rng) : small(rng), small(rng), wide ? large(rng) : small(rng));
            Seen grid, walk;
            tree->processAllTriangles(&grid, at - half, at + half);
            // The qualified name turns off virtual dispatch, so this runs Bullet's tree walk even
            // though the object overrides it.
            tree->btBvhTriangleMeshShape::processAllTriangles(&walk, at - half, at + half);
            ASSERT_EQ(grid.triangles.size(), walk.triangles.size()) << "box " << i;
            for (size_t k = 0; k < walk.triangles.size(); ++k)
                ASSERT_TRUE(grid.triangles[k] == walk.triangles[k]) << "box " << i << " triangle " << k;
            found += walk.triangles.size();
        }
        // Two empty lists also compare equal, so this count shows that the comparisons had
        // something to compare.
        EXPECT_GT(found, 3000u); // most boxes met some triangles
        // Boxes whose faces lie on a triangle's own corners, where the rounding of the tree's bounds decides.
        for (size_t k = 0; k + 2 < mesh->triangles.size(); k += 37) {
            const Vector3 p = mesh->vertices[mesh->triangles[k]];
            // The corner is the box's upper end, and a reach of 0 shrinks the box to that single
            // point.
            for (float reach : {0.0f, 1e-4f, 0.5f}) {
                const btVector3 lo(p.x - reach, p.y - reach, p.z - reach), hi(p.x, p.y, p.z);
                Seen grid, walk;
                tree->processAllTriangles(&grid, lo, hi);
                tree->btBvhTriangleMeshShape::processAllTriangles(&walk, lo, hi);
                ASSERT_EQ(grid.triangles.size(), walk.triangles.size()) << "corner of " << k / 3;
                for (size_t t = 0; t < walk.triangles.size(); ++t)
                    ASSERT_TRUE(grid.triangles[t] == walk.triangles[t]) << "corner of " << k / 3;
            }
        }
    }
};

TEST_F(MeshContactTriangles, BumpyTerrainHandsOnWhatTheTreeWalkDoes) { ExpectSameAsTheWalk(Terrain(), 21); }

TEST_F(MeshContactTriangles, SoupOfOddTrianglesHandsOnWhatTheTreeWalkDoes) { ExpectSameAsTheWalk(Soup(), 22); }

} // namespace physics_test
