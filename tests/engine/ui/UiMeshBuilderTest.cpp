/*
 * Checks how UiMeshBuilder cuts convex shapes into triangles. Ellipse makes the outline for each
 * PolygonCase, the builder adds it to a draw list that already holds a vertex, and the test reads
 * the triangles back through the indices, compares them with the outline's own area and counts how
 * often each vertex is used. A second test covers input that must draw nothing.
 */
#include "engine/ui/UiMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace engine;

namespace {

struct PolygonCase {
    const char* name;
    int points;
    float width, height;
    bool clockwise;
};

void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

// Spaces the points evenly in angle about (100, 50); width and height are full diameters. A
// clockwise quad of 80 by 20 gives (140, 50), (100, 40), (60, 50), (100, 60).
std::vector<Vector2> Ellipse(const PolygonCase& c)
{
    std::vector<Vector2> pts;
    for (int i = 0; i < c.points; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(c.points) * (c.clockwise ? -1.0f : 1.0f);
        pts.push_back({100.0f + std::cos(a) * c.width * 0.5f, 50.0f + std::sin(a) * c.height * 0.5f});
    }
    return pts;
}

// The sign tells the winding: (0,0), (1,0), (0,1) gives 0.5, and swapping the last two gives -0.5.
float Signed(const Vector2& a, const Vector2& b, const Vector2& c)
{
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

class ConvexPolygon : public ::testing::TestWithParam<PolygonCase> {};

// The triangles tile the polygon exactly (each keeps its winding and their areas add up to its area,
// so none overlaps another and none is missing), and no point is shared by more than a handful of
// them: long slivers all meeting at one point make a rasteriser walk the whole shape once per sliver.
TEST_P(ConvexPolygon, TiledOnceWithoutSliversFromOnePoint)
{
    const PolygonCase& c = GetParam();
    const std::vector<Vector2> pts = Ellipse(c);
    UiDrawList list;
    list.vertices.push_back({{0, 0}, {0, 0}, Color::white()}); // something drawn before
    UiMeshBuilder builder(list);
    builder.AddConvex(pts, Color(1, 0, 0, 0.5f));

    const auto n = static_cast<std::uint32_t>(pts.size());
    ASSERT_EQ(list.indices.size(), 3u * (n - 2));
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].indexCount, list.indices.size());
    float polygon = 0.0f;
    for (std::uint32_t i = 1; i + 1 < n; ++i)
        polygon += Signed(pts[0], pts[i], pts[i + 1]);

    float sum = 0.0f;
    std::map<std::uint32_t, int> uses;
    for (size_t t = 0; t < list.indices.size(); t += 3) {
        Vector2 v[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = list.indices[t + static_cast<size_t>(k)];
            // Index 0 belongs to the vertex added beforehand, so the shape's own run from 1 to n;
            // indices without that offset would fail here.
            ASSERT_GE(i, 1u);
            ASSERT_LE(i, n);
            ++uses[i];
            v[k] = list.vertices[i].position;
        }
        const float area = Signed(v[0], v[1], v[2]);
        // Multiplying by the outline's area lets one check serve both windings: two negative areas
        // give a positive product, and an empty triangle gives 0.
        EXPECT_GT(area * polygon, 0.0f) << "triangle " << t / 3 << " is turned over or empty";
        sum += area;
    }
    EXPECT_NEAR(sum, polygon, std::fabs(polygon) * 1e-4f);
    int most = 0;
    for (const auto& [index, count] : uses)
        most = std::max(most, count);
    // For the 48 points of "button" the limit is 2 * 6 + 1 = 13, while a fan would use its centre
    // point 46 times. For three points the limit is 5, so the smallest shapes pass either way.
    EXPECT_LE(most, 2 * static_cast<int>(std::ceil(std::log2(static_cast<float>(n)))) + 1) << "a fan";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConvexPolygon,
                         ::testing::Values(PolygonCase{"triangle", 3, 40, 40, false}, PolygonCase{"quad", 4, 80, 20, true},
                                           PolygonCase{"pentagon", 5, 30, 30, false},
                                           PolygonCase{"button", 48, 64, 64, false},
                                           PolygonCase{"pill", 67, 300, 40, true},
                                           PolygonCase{"ring", 96, 200, 200, false},
                                           PolygonCase{"odd", 13, 50, 90, true}),
                         [](const ::testing::TestParamInfo<PolygonCase>& info) { return info.param.name; });

TEST(UiMeshBuilder, NothingForFewerThanThreePointsOrAClearColour)
{
    UiDrawList list;
    UiMeshBuilder builder(list);
    builder.AddConvex({{0, 0}, {1, 0}}, Color::white());
    builder.AddConvex({{0, 0}, {1, 0}, {1, 1}}, Color(1, 1, 1, 0));
    EXPECT_TRUE(list.indices.empty());
    EXPECT_TRUE(list.batches.empty());
}

} // namespace
