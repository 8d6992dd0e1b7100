#include "PhysicsScene.h"

#include "engine/core/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TriangleRayGrid.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace physics_test {

namespace {

struct Soup {
    std::vector<float> vertices;
    std::vector<int> indices;
    size_t triangles() const { return indices.size() / 3; }
    Vector3 At(size_t triangle, int corner) const
    {
        const size_t v = static_cast<size_t>(indices[triangle * 3 + static_cast<size_t>(corner)]) * 3;
        return {vertices[v], vertices[v + 1], vertices[v + 2]};
    }
};

// Small and large triangles, long slivers and upright ones that cover only a line across the ground.
Soup MixedSoup(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-200.0f, 200.0f), size(0.2f, 6.0f), unit(0.0f, 1.0f);
    Soup s;
    for (int t = 0; t < 600; ++t) {
        const Vector3 a(where(rng), where(rng) * 0.1f, where(rng));
        Vector3 b = a + Vector3(size(rng), size(rng), size(rng) * 0.2f);
        Vector3 c = a + Vector3(size(rng) * 0.3f, -size(rng), size(rng));
        if (t % 10 == 0) { // a sliver 120 long
            b = a + Vector3(0.5f, 0, 120);
            c = a + Vector3(0.7f, 1, 119);
        }
        if (t % 7 == 0) { // upright: all three corners on one line across the ground
            b = a + Vector3(3, 0, 3);
            c = a + Vector3(1.5f, 4, 1.5f);
        }
        if (unit(rng) < 0.5f)
            std::swap(b, c);
        for (const Vector3& p : {a, b, c}) {
            s.vertices.insert(s.vertices.end(), {p.x, p.y, p.z});
            s.indices.push_back(static_cast<int>(s.indices.size()));
        }
    }
    return s;
}

} // namespace

TEST(TriangleRayGrid, VisitsEveryTriangleOverTheBoxOnceAndNoneFarFromIt)
{
    const Soup soup = MixedSoup(7);
    engine::TriangleRayGrid grid;
    grid.Build(soup.vertices.data(), soup.vertices.size() / 3, soup.indices.data(), soup.triangles());
    ASSERT_TRUE(grid.built());
    EXPECT_GT(grid.columns() * grid.rows(), 1);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> where(-210.0f, 210.0f), reach(0.0f, 8.0f);
    int answered = 0;
    for (int q = 0; q < 400; ++q) {
        const float x0 = where(rng), z0 = where(rng);
        const float x1 = x0 + reach(rng), z1 = z0 + (q % 5 == 0 ? 0.0f : reach(rng));
        std::vector<int> seen;
        if (!grid.ForEachNear(x0, z0, x1, z1, [&](int t) { seen.push_back(t); }))
            continue; // too many cells for so small a box would be a fault of its own: counted below
        ++answered;
        const std::set<int> unique(seen.begin(), seen.end());
        EXPECT_EQ(unique.size(), seen.size()) << "query " << q << ": a triangle visited twice";
        for (size_t t = 0; t < soup.triangles(); ++t) {
            float lx = 1e9f, hx = -1e9f, lz = 1e9f, hz = -1e9f;
            for (int k = 0; k < 3; ++k) {
                const Vector3 p = soup.At(t, k);
                lx = std::min(lx, p.x);
                hx = std::max(hx, p.x);
                lz = std::min(lz, p.z);
                hz = std::max(hz, p.z);
            }
            const bool over = lx <= x1 && hx >= x0 && lz <= z1 && hz >= z0;
            const float slack = 0.01f + 2e-3f * std::max(hx - lx, hz - lz);
            const bool near = lx <= x1 + slack && hx >= x0 - slack && lz <= z1 + slack && hz >= z0 - slack;
            const bool visited = unique.count(static_cast<int>(t)) > 0;
            if (over) {
                EXPECT_TRUE(visited) << "query " << q << " missed triangle " << t;
            }
            if (visited) {
                EXPECT_TRUE(near) << "query " << q << " visited triangle " << t << " far from its box";
            }
        }
    }
    EXPECT_GT(answered, 390) << "boxes a few cells wide are answered by the grid";

    int visits = 0;
    EXPECT_FALSE(grid.ForEachNear(-200, -200, 200, 200, [&](int) { ++visits; })) << "the whole mesh: walk the tree";
    EXPECT_EQ(visits, 0);
    EXPECT_TRUE(grid.ForEachNear(500, 500, 501, 501, [&](int) { ++visits; })) << "beside the mesh: nothing to hit";
    EXPECT_EQ(visits, 0);
}

TEST(TriangleRayGrid, EmptyAndFlatMeshes)
{
    engine::TriangleRayGrid empty;
    empty.Build(nullptr, 0, nullptr, 0);
    int visits = 0;
    EXPECT_TRUE(empty.ForEachNear(0, 0, 1, 1, [&](int) { ++visits; }));
    EXPECT_EQ(visits, 0);

    // One upright triangle: no extent across z at all.
    const float wall[] = {0, 0, 5, 10, 0, 5, 5, 8, 5};
    const int corners[] = {0, 1, 2};
    engine::TriangleRayGrid line;
    line.Build(wall, 3, corners, 1);
    EXPECT_TRUE(line.ForEachNear(4, 5, 4, 5, [&](int t) { visits += t == 0; }));
    EXPECT_EQ(visits, 1);
}

// A bumpy terrain turned, scaled and moved: rays of every kind find what a plain test of every triangle
// finds, whether the grid or the tree answers them.
class MeshRays : public PhysicsScene {
protected:
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    GameObject* ground = nullptr;
    static constexpr int kCells = 40;
    void SetUp() override
    {
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> bump(-1.5f, 1.5f);
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x)
                mesh->vertices.push_back({static_cast<float>(x - kCells / 2) * 5.0f, bump(rng),
                                          static_cast<float>(z - kCells / 2) * 5.0f});
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x) {
                const std::uint32_t i = static_cast<std::uint32_t>(z * (kCells + 1) + x);
                const std::uint32_t r = i + 1, u = i + kCells + 1, ur = u + 1;
                mesh->triangles.insert(mesh->triangles.end(), {i, u, r, r, u, ur});
            }
        mesh->RecalculateBounds();
        ground = &engine.CreateGameObject("Terrain");
        ground->transform().SetPosition({30, -4, -12});
        ground->transform().SetRotation(Quaternion::Euler(6, 25, -4));
        ground->transform().SetLocalScale({1.5f, 1.0f, 0.8f});
        ground->AddComponent<MeshCollider>().sharedMesh = mesh;
        Step();
    }

    // The nearest hit of every triangle, tested one by one in the world; also how near to an edge it lies.
    bool Reference(const Vector3& from, const Vector3& dir, float length, float& distance, float& edge) const
    {
        const Transform& t = ground->transform();
        distance = length;
        bool found = false;
        for (size_t k = 0; k + 2 < mesh->triangles.size(); k += 3) {
            const Vector3 a = t.TransformPoint(mesh->vertices[mesh->triangles[k]]);
            const Vector3 b = t.TransformPoint(mesh->vertices[mesh->triangles[k + 1]]);
            const Vector3 c = t.TransformPoint(mesh->vertices[mesh->triangles[k + 2]]);
            const Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(dir, e2);
            const float det = Vector3::Dot(e1, p);
            if (std::fabs(det) < 1e-9f)
                continue;
            const Vector3 s = from - a;
            const float u = Vector3::Dot(s, p) / det;
            const Vector3 q = Vector3::Cross(s, e1);
            const float v = Vector3::Dot(dir, q) / det;
            const float d = Vector3::Dot(e2, q) / det;
            if (u < 0 || v < 0 || u + v > 1 || d <= 0 || d >= distance)
                continue;
            distance = d;
            edge = std::min({u, v, 1 - u - v});
            found = true;
        }
        return found;
    }
};

TEST_F(MeshRays, EveryKindOfRayFindsTheNearestTriangle)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> where(-120.0f, 120.0f), height(2.0f, 30.0f), lean(-1.0f, 1.0f);
    int hits = 0, compared = 0;
    for (int r = 0; r < 600; ++r) {
        const Vector3 from(30 + where(rng), height(rng), -12 + where(rng));
        Vector3 dir = Vector3::down();
        float length = 40.0f;
        switch (r % 4) {
        case 1: dir = Vector3(lean(rng) * 0.2f, -1, lean(rng) * 0.2f).normalized(); break; // wheels on a slope
        case 2: dir = Vector3(lean(rng), -0.3f, lean(rng)).normalized(); length = 300.0f; break; // far across
        case 3: length = 3.0f; break; // short, often ending above the ground
        default: break;
        }
        float expected = 0, edge = 1;
        const bool wanted = Reference(from, dir, length, expected, edge);
        RaycastHit hit;
        const bool got = Physics::Raycast(from, dir, hit, length);
        if (wanted && edge < 1e-3f)
            continue; // a hair from an edge the two tests may part ways
        ++compared;
        ASSERT_EQ(got, wanted) << "ray " << r;
        if (!got)
            continue;
        ++hits;
        EXPECT_NEAR(hit.distance, expected, 2e-3f) << "ray " << r;
        EXPECT_EQ(hit.gameObject, ground);
        EXPECT_GE(hit.triangleIndex, 0);
    }
    EXPECT_GT(compared, 550);
    EXPECT_GT(hits, 250);
}

TEST_F(MeshRays, ARayDownASharedEdgeAlwaysGetsTheSameSide)
{
    // Straight down the diagonal two triangles of a cell share: both are hit at the same distance.
    const Transform& t = ground->transform();
    const Vector3 onEdge = t.TransformPoint(Vector3::Lerp(mesh->vertices[1], mesh->vertices[kCells + 1], 0.5f));
    RaycastHit first;
    ASSERT_TRUE(Physics::Raycast(onEdge + Vector3::up() * 10.0f, Vector3::down(), first, 40.0f));
    for (int i = 0; i < 3; ++i) {
        RaycastHit again;
        ASSERT_TRUE(Physics::Raycast(onEdge + Vector3::up() * 10.0f, Vector3::down(), again, 40.0f));
        EXPECT_EQ(again.triangleIndex, first.triangleIndex);
        EXPECT_EQ(again.normal, first.normal);
    }
    EXPECT_TRUE(first.triangleIndex == 0 || first.triangleIndex == 1) << first.triangleIndex;
    EXPECT_NEAR(first.distance, 10.0f, 0.05f);
}

} // namespace physics_test

namespace physics_test {

// A track's pieces arrive together and have their trees made side by side; each answers rays and
// collisions as one made alone would, and a piece sharing another's mesh shares its tree.
class PiecesTogether : public PhysicsScene {};

TEST_F(PiecesTogether, MeshesPlacedInOneGoAnswerRaysAndHoldBodies)
{
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int k = 0; k < 4; ++k) {
        auto m = std::make_shared<Mesh>();
        const float w = 20.0f + 5.0f * static_cast<float>(k);
        m->vertices = {{-w, 0, -w}, {w, 0, -w}, {-w, 0, w}, {w, 0, w}};
        m->triangles = {0, 2, 1, 1, 2, 3};
        m->RecalculateBounds();
        meshes.push_back(m);
    }
    for (int k = 0; k < 5; ++k) { // the last one reuses the first mesh
        GameObject& piece = engine.CreateGameObject("Piece" + std::to_string(k));
        piece.transform().SetPosition({static_cast<float>(k) * 100.0f, static_cast<float>(-k), 0});
        piece.AddComponent<MeshCollider>().sharedMesh = meshes[static_cast<size_t>(k % 4)];
    }
    Rigidbody& ball = Crate("Ball", {200, 3, 0}, {1, 1, 1});
    Step();
    for (int k = 0; k < 5; ++k) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({static_cast<float>(k) * 100.0f + 3, 10, 2}, Vector3::down(), hit, 50.0f))
            << "piece " << k;
        EXPECT_EQ(hit.gameObject->name, "Piece" + std::to_string(k));
        EXPECT_NEAR(hit.distance, 10.0f + static_cast<float>(k), 1e-3f);
    }
    Step(100);
    EXPECT_NEAR(ball.position().y, -2.0f + 0.5f, 0.1f) << "the box came to rest on its piece";
}

} // namespace physics_test

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

namespace physics_test {

// The world's rays against a fixed mesh give what Bullet's own ray test through the mesh's tree gives:
// the same fraction and the same triangle, ties on shared edges included.
TEST_F(MeshRays, TheGridPicksTheTrianglesTheTreeWould)
{
    // Bullet alone, over a copy of the same mesh. The ground is put at the origin unturned first: two
    // ways of working out a turned pose may part in the last bit, and at a tie that picks another side.
    ground->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::identity());
    ground->transform().SetLocalScale({1, 1, 1});
    // Far posts widen the world, so the world's rays run the whole 20 units as Bullet's do.
    StaticBox("PostLow", {1000, -200, 1000}, {1, 1, 1});
    StaticBox("PostHigh", {1000, 200, 1000}, {1, 1, 1});
    Step();
    std::vector<float> vertices;
    for (const Vector3& v : mesh->vertices)
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
    std::vector<int> indices(mesh->triangles.begin(), mesh->triangles.end());
    btTriangleIndexVertexArray array(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                     static_cast<int>(mesh->vertices.size()), vertices.data(), 3 * sizeof(float));
    btBvhTriangleMeshShape tree(&array, true, true);
    btScaledBvhTriangleMeshShape scaled(&tree, btVector3(1, 1, 1));
    btCollisionObject object;
    object.setCollisionShape(&scaled);
    object.setWorldTransform(btTransform::getIdentity());

    // Straight down through corners and edges of the cells (where triangles tie) and between them.
    const Transform& t = ground->transform();
    int ties = 0, compared = 0;
    for (int z = 1; z < kCells; z += 3)
        for (int x = 1; x < kCells; x += 3)
            for (float along : {0.0f, 0.5f, 0.37f}) {
                const size_t i = static_cast<size_t>(z * (kCells + 1) + x);
                const Vector3 at = t.TransformPoint(Vector3::Lerp(mesh->vertices[i], mesh->vertices[i + kCells + 1], along));
                const Vector3 from = at + Vector3::up() * 10.0f, to = at + Vector3::down() * 10.0f;
                struct Keep final : btCollisionWorld::ClosestRayResultCallback {
                    using ClosestRayResultCallback::ClosestRayResultCallback;
                    int triangle = -1;
                    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world) override
                    {
                        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                        return ClosestRayResultCallback::addSingleResult(r, world);
                    }
                } keep(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), keep.m_rayFromWorld),
                                                btTransform(btQuaternion::getIdentity(), keep.m_rayToWorld), &object,
                                                &scaled, object.getWorldTransform(), keep);
                RaycastHit hit;
                const bool got = Physics::Raycast(from, Vector3::down(), hit, 20.0f);
                ASSERT_EQ(got, keep.hasHit()) << x << "," << z << " at " << along;
                if (!got)
                    continue;
                ++compared;
                ties += along != 0.37f;
                EXPECT_EQ(hit.triangleIndex, keep.triangle) << x << "," << z << " at " << along;
                EXPECT_NEAR(hit.distance, keep.m_closestHitFraction * 20.0f, 1e-4f);
            }
    EXPECT_GT(compared, 250);
    EXPECT_GT(ties, 150);
}

} // namespace physics_test
