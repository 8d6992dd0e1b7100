// Scattering obstacles over a terrain piece's sparse mesh.
#include "WorldFixture.h"

#include "engine/core/Mesh.h"
#include "engine/core/Prefab.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshFilter.h"
#include "game/world/Aligner.h"
#include "game/world/ObstraclePlacer.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

using engine::GameObject;
using engine::Prefab;
using engine::Vector3;
using worldtest::WorldFixture;

// A grid of side × side vertices, 10 units apart, with normals leaning toward +x.
engine::MeshPtr GridMesh(int side)
{
    auto mesh = std::make_shared<engine::Mesh>();
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            mesh->vertices.push_back({10.0f * static_cast<float>(x), 0, 10.0f * static_cast<float>(z)});
            mesh->normals.push_back(Vector3(0.5f, 1.0f, 0.0f).normalized());
        }
    return mesh;
}

Prefab Marker(const std::string& name, bool aligned = false)
{
    return Prefab(name, [name, aligned]() -> GameObject& {
        auto& go = GameObject::Create(name);
        if (aligned)
            go.AddComponent<Aligner>().canAlign = true;
        return go;
    });
}

class ObstraclePlacerTest : public WorldFixture {
protected:
    // A terrain piece turned and moved away from the origin, its placer on child 0 offset again.
    ObstraclePlacer& Piece(int side)
    {
        piece = &GameObject::Create("Terrain");
        piece->transform().SetPosition({100, -40, 2000});
        piece->transform().SetEulerAngles({0, 90, 0});
        auto& child = GameObject::Create("ObstraclePlacer", &piece->transform());
        child.transform().SetLocalPosition({5, 1, 0});
        child.AddComponent<engine::MeshFilter>(GridMesh(side));
        return child.AddComponent<ObstraclePlacer>();
    }

    GameObject* piece = nullptr;
};

TEST_F(ObstraclePlacerTest, DensityDecidesTheShareOfVerticesThatGetAnObstacle)
{
    constexpr int kSide = 30; // 900 vertices
    constexpr double V = kSide * kSide;
    struct Case {
        int density;
        double share; // expected share of vertices
    };
    for (Case c : {Case{0, 0.0}, Case{1, 0.0}, Case{2, 0.5}, Case{9, 1.0 / 9.0}}) {
        ObstraclePlacer& placer = Piece(kSide);
        placer.obstracles = {Marker("Rock"), Marker("Log")};
        placer.PlaceIt(c.density);

        // The vertex positions and normals are kept whatever the density.
        ASSERT_EQ(placer.attackPoints_.size(), static_cast<size_t>(V)) << c.density;
        ASSERT_EQ(placer.attackPointsNormals_.size(), static_cast<size_t>(V));
        EXPECT_EQ(placer.mesh, placer.gameObject().GetComponent<engine::MeshFilter>()->mesh);
        for (size_t i = 0; i < placer.attackPoints_.size(); i += 97) {
            const Vector3 expected = placer.transform().TransformPoint(placer.mesh->vertices[i]);
            EXPECT_NEAR((placer.attackPoints_[i] - expected).magnitude(), 0.0f, 1e-3f);
        }

        const double placed = static_cast<double>(placer.spawnedPoints.size());
        const double sigma = std::sqrt(V * c.share * (1.0 - c.share));
        EXPECT_NEAR(placed, V * c.share, 4.0 * sigma + 1e-9) << "density " << c.density;
        std::map<std::string, int> byTemplate;
        for (const auto& obstacle : placer.spawnedPoints) {
            ASSERT_TRUE(obstacle);
            ++byTemplate[obstacle->name];
            // A child of the terrain piece, standing on one of the recorded points.
            EXPECT_EQ(obstacle->transform().parent(), &piece->transform());
            float nearest = 1e9f;
            for (const Vector3& p : placer.attackPoints_)
                nearest = std::min(nearest, (p - obstacle->transform().position()).magnitude());
            EXPECT_LT(nearest, 1e-3f);
        }
        if (c.density == 2) {
            // Both templates are drawn, about evenly.
            EXPECT_NEAR(byTemplate["Rock"], placed / 2.0, 4.0 * std::sqrt(placed / 4.0));
            EXPECT_NEAR(byTemplate["Log"], placed / 2.0, 4.0 * std::sqrt(placed / 4.0));
        }
        engine.DestroyImmediate(*piece);
    }
}

// A second call appends the vertices again and walks 2V points; the second half has no normals of its own
// and stands its aligned obstacles upright.
TEST_F(ObstraclePlacerTest, ASecondCallWalksTwiceThePointsAndStandsTheLaterHalfUpright)
{
    constexpr int kSide = 12; // 144 vertices
    constexpr size_t V = kSide * kSide;
    ObstraclePlacer& placer = Piece(kSide);
    placer.obstracles = {Marker("Cone", true)};
    placer.PlaceIt(2);
    const size_t first = placer.spawnedPoints.size();
    placer.PlaceIt(2);
    ASSERT_EQ(placer.attackPoints_.size(), 2 * V);
    EXPECT_EQ(placer.attackPointsNormals_.size(), V);
    const size_t second = placer.spawnedPoints.size() - first;
    // About V/2 the first time and about V the second.
    EXPECT_NEAR(static_cast<double>(first), V / 2.0, 4.0 * std::sqrt(V / 4.0));
    EXPECT_NEAR(static_cast<double>(second), static_cast<double>(V), 4.0 * std::sqrt(2.0 * V / 4.0));

    // Walk the second call's obstacles in creation order: the vertex index climbs through the first
    // half, then starts again for the second.
    const Vector3 leaning = Vector3(0.5f, 1.0f, 0.0f).normalized();
    int previous = -1;
    bool laterHalf = false;
    int upright = 0, leaned = 0;
    for (size_t k = first; k < placer.spawnedPoints.size(); ++k) {
        GameObject& obstacle = *placer.spawnedPoints[k];
        int index = -1;
        for (size_t i = 0; i < V; ++i)
            if ((placer.attackPoints_[i] - obstacle.transform().position()).magnitude() < 1e-3f)
                index = static_cast<int>(i);
        ASSERT_GE(index, 0);
        if (index <= previous)
            laterHalf = true;
        previous = index;
        // Nothing below: the aligner keeps the normal it was given.
        const Vector3 up = obstacle.transform().up();
        const Vector3 expected = laterHalf ? Vector3::up() : leaning;
        EXPECT_LT((up - expected).magnitude(), 1e-3f) << "obstacle " << k << (laterHalf ? " (later half)" : "");
        (laterHalf ? upright : leaned) += 1;
    }
    EXPECT_GT(upright, 0);
    EXPECT_GT(leaned, 0);
}

TEST_F(ObstraclePlacerTest, WithoutAMeshNothingIsPlaced)
{
    auto& go = GameObject::Create("Bare");
    auto& placer = go.AddComponent<ObstraclePlacer>();
    placer.obstracles = {Marker("Rock")};
    placer.PlaceIt(2);
    EXPECT_TRUE(placer.attackPoints_.empty());
    EXPECT_TRUE(placer.spawnedPoints.empty());
}

} // namespace
