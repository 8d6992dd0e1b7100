/*
 * Checks the meshes that MeshBuilder makes: complete vertex data, valid indices, expected size,
 * and faces that point outward. One parameterized test runs the same checks over a table of
 * shapes, each entry holding a function that builds the mesh and the facts to compare it with. A
 * separate test covers recolouring, height-based colours and transforming a finished mesh. Facing
 * is judged from the corner order of each triangle, then compared with the stored normals.
 */
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// A shape to build and what is expected of it. Closed convex shapes are judged by their inside
// point, open sheets by their facing direction; convex chooses which of the two is used.
struct Case {
    std::string name;
    std::function<MeshPtr()> build;
    Vector3 size;          // expected bounds size
    Vector3 inside;        // a point inside (convex shapes): every face looks away from it
    bool convex = true;
    Vector3 facing{};      // for open sheets: every face looks this way
    // Allowed error per axis of the bounds size; widened where a shape only comes near its nominal
    // size.
    float tolerance = 1e-3f;
};

class MeshBuilderShapes : public ::testing::TestWithParam<Case> {};

// The checks run from cheap to detailed. Those that later steps rely on use ASSERT, so a null mesh
// or a bad index stops the test before anything reads through it.
TEST_P(MeshBuilderShapes, ConsistentOutwardFacingMesh)
{
    const Case& c = GetParam();
    MeshPtr m = c.build();
    ASSERT_TRUE(m);
    ASSERT_GT(m->triangleCount(), 0);
    // Normals, colours and uvs run parallel to the vertices, one entry each, even when the builder
    // was given no colour.
    EXPECT_EQ(m->normals.size(), m->vertices.size());
    EXPECT_EQ(m->colors.size(), m->vertices.size());
    EXPECT_EQ(m->uv.size(), m->vertices.size());
    EXPECT_EQ(m->triangles.size() % 3, 0u);
    // The triangle loop further down uses these indices to read vertices and normals directly.
    for (auto i : m->triangles)
        ASSERT_LT(i, m->vertices.size());
    for (const Vector3& n : m->normals)
        EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
    Vector3 size = m->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, c.tolerance);
    EXPECT_NEAR(size.y, c.size.y, c.tolerance);
    EXPECT_NEAR(size.z, c.size.z, c.tolerance);

    for (size_t t = 0; t < m->triangles.size(); t += 3) {
        const Vector3& a = m->vertices[m->triangles[t]];
        const Vector3& b = m->vertices[m->triangles[t + 1]];
        const Vector3& d = m->vertices[m->triangles[t + 2]];
        // Clockwise from the front: (b - a) x (c - a) is the front's direction.
        Vector3 front = Vector3::Cross(b - a, d - a);
        // A triangle without area has no front direction, so the facing checks after it would mean
        // nothing.
        ASSERT_GT(front.magnitude(), 0.0f) << "degenerate triangle " << t / 3;
        Vector3 centroid = (a + b + d) / 3.0f;
        // In a convex solid, the line from an inside point to a face's middle leaves through the
        // front. For the 2 by 4 by 6 box, the top face's middle is (0, 2, 0) from the centre, so
        // its front must point up.
        if (c.convex)
            EXPECT_GT(Vector3::Dot(front, centroid - c.inside), 0.0f) << "triangle " << t / 3 << " faces inward";
        else
            EXPECT_GT(Vector3::Dot(front, c.facing), 0.0f) << "triangle " << t / 3 << " faces down";
        // Vertex normals agree with the face they belong to.
        EXPECT_GT(Vector3::Dot(front, m->normals[m->triangles[t]]), 0.0f) << "triangle " << t / 3;
    }
}

// Three points on a straight line, so the extrusion also has a joint in the middle where its two
// segments meet.
std::vector<Vector3> StraightPath(float length) { return {{0, 0, 0}, {0, 0, length * 0.5f}, {0, 0, length}}; }

// The two extruded squares list the same corners in opposite orders, and both must come out facing
// outward. Their inside point is (0, 0, 5) because the path starts at z = 0, which puts the origin
// on the end face, not inside.
INSTANTIATE_TEST_SUITE_P(
    Builders, MeshBuilderShapes,
    ::testing::Values(
        Case{"Box", [] { return MeshBuilder::Box({2, 4, 6}); }, {2, 4, 6}, {}},
        Case{"Sphere", [] { return MeshBuilder::Sphere(3, 12, 6); }, {6, 6, 6}, {}},
        Case{"Capsule", [] { return MeshBuilder::Capsule(1, 6, 8, 3); }, {2, 6, 2}, {}},
        Case{"Cylinder", [] { return MeshBuilder::Cylinder(2, 5, 8); }, {4, 5, 4}, {}},
        Case{"Cone", [] { return MeshBuilder::Cone(2, 3, 12); }, {4, 3, 4}, {}},
        Case{"Ramp", [] { return MeshBuilder::Ramp(4, 2, 8); }, {4, 2, 8}, {0, 0.5f, 1.5f}},
        Case{"ExtrudedSquare",
             [] { return MeshBuilder::ExtrudedProfile({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, StraightPath(10)); },
             {2, 2, 10}, {0, 0, 5}},
        Case{"ExtrudedSquareOtherWay",
             [] { return MeshBuilder::ExtrudedProfile({{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, StraightPath(10)); },
             {2, 2, 10}, {0, 0, 5}},
        Case{"ExtrudedRoad",
             [] {
                 // The profile rises 0.2 at its middle and the path drops 3, so the expected
                 // height is 3.2. The sloping path tilts the section a little, hence the wider
                 // tolerance.
                 return MeshBuilder::ExtrudedProfile({{-5, 0}, {0, 0.2f}, {5, 0}},
                                                     {{0, 0, 0}, {0, -1, 20}, {0, -3, 40}}, false, false);
             },
             {10, 3.2f, 40}, {}, false, {0, 1, 0}, 0.05f},
        Case{"PlaneGrid", [] { return MeshBuilder::PlaneGrid(10, 20, 3, 4); }, {10, 0, 20}, {}, false, {0, 1, 0}},
        Case{"Heightfield",
             [] {
                 // Twelve heights, 3 across by 4 along. They run from -1 to 3, which gives the
                 // expected height of 4.
                 std::vector<float> h = {0, 1, 0, 2, 3, 2, 0, 1, 0, -1, 0, -1};
                 return MeshBuilder::HeightfieldStrip(h, 3, 4, 8, 30);
             },
             {8, 4, 30}, {}, false, {0, 1, 0}}),
    [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// Three separate matters: colours picked by height, the version number that rises on a recolour,
// and what Transform does to size, place and facing.
TEST(MeshBuilder, ColoursTransformAndHeightfieldColourFunction)
{
    // The first two heights are 0 and the last two 5, so vertex 0 falls below the threshold of 1
    // and vertex 3 above it.
    MeshPtr m = MeshBuilder::HeightfieldStrip({0, 0, 5, 5}, 2, 2, 4, 4, Color::white(),
                                              [](int, int, float h) { return h > 1 ? Color::red() : Color::green(); });
    EXPECT_EQ(m->colors[0], Color::green());
    EXPECT_EQ(m->colors[3], Color::red());
    // The version tells a holder of older mesh data that it has changed, so SetColor must raise
    // it.
    std::uint64_t v = m->version();
    MeshBuilder::SetColor(*m, Color::blue());
    EXPECT_GT(m->version(), v);
    for (const Color& c : m->colors)
        EXPECT_EQ(c, Color::blue());

    MeshPtr box = MeshBuilder::Box({2, 2, 2});
    // Scale comes first, then the turn, then the move. The depth grows from 2 to 6 and turns onto
    // x; moving before the turn would have swung the centre away from x = 10.
    MeshBuilder::Transform(*box, {10, 0, 0}, {0, 90, 0}, {1, 1, 3});
    // The long side (z before the turn) now lies along x.
    EXPECT_NEAR(box->bounds().size().x, 6.0f, 1e-4f);
    EXPECT_NEAR(box->bounds().center.x, 10.0f, 1e-4f);
    // A mirrored mesh keeps its faces outward.
    MeshPtr mirrored = MeshBuilder::Box({2, 2, 2});
    // Negating one axis reverses the corner order of each triangle, so Transform has to turn it
    // back. The box is centred on the origin, so a face's centroid is itself the outward
    // direction.
    MeshBuilder::Transform(*mirrored, {}, {}, {-1, 1, 1});
    for (size_t t = 0; t < mirrored->triangles.size(); t += 3) {
        const Vector3& a = mirrored->vertices[mirrored->triangles[t]];
        const Vector3& b = mirrored->vertices[mirrored->triangles[t + 1]];
        const Vector3& c = mirrored->vertices[mirrored->triangles[t + 2]];
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f), 0.0f);
    }
}

} // namespace
