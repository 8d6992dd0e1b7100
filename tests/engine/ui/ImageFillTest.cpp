/*
 * Measures the geometry an image produces for its fill, shape and colour settings. The fixture
 * sets up one 400 by 200 image of the filled type, and each test changes its fields, then has the
 * draw lists built again and compares area and bounds in window pixels. Area tells how much is
 * drawn and bounds tell where, so the linear and radial cases use both. Tests of plain shapes
 * switch the type back to Simple first.
 */
#include "UiTestScene.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265f;

class ImageFill : public UiTestScene {
protected:
    Image* image = nullptr;
    void SetUp() override
    {
        UiTestScene::SetUp();
        image = &AddImage("Gauge", {0.5f, 0.5f}, {0, 0}, {400, 200});
        image->type = ImageType::Filled;
    }
};

// One linear fill and the window rectangle it should leave.
struct FillCase {
    FillMethod method;
    // Horizontal fills start at the left for 0 and at the right for 1; vertical ones start at the
    // bottom for 0 and at the top for 1.
    int origin;
    float amount;
    float expectedMinX, expectedMaxX, expectedMinY, expectedMaxY; // window pixels
};

// Each FillCase runs as a test of its own with a freshly made image, so no setting carries over
// from one case to the next.
class LinearFill : public ImageFill, public ::testing::WithParamInterface<FillCase> {};

TEST_P(LinearFill, CoversTheFractionFromItsOrigin)
{
    const FillCase& c = GetParam();
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    // A quarter of the 80000 square pixels is 20000. Area alone would also pass for a fill from
    // the wrong side, which is why the bounds follow.
    EXPECT_NEAR(DrawnArea(), 400 * 200 * c.amount, 1.0f);
    Bounds b = DrawnBounds();
    EXPECT_NEAR(b.minX, c.expectedMinX, 1e-3);
    EXPECT_NEAR(b.maxX, c.expectedMaxX, 1e-3);
    EXPECT_NEAR(b.minY, c.expectedMinY, 1e-3);
    EXPECT_NEAR(b.maxY, c.expectedMaxY, 1e-3);
}

// The rectangle spans x 340..740, y 860..1060 in window pixels (y down).
INSTANTIATE_TEST_SUITE_P(Methods, LinearFill,
                         ::testing::Values(FillCase{FillMethod::Horizontal, 0, 0.25f, 340, 440, 860, 1060},
                                           FillCase{FillMethod::Horizontal, 1, 0.25f, 640, 740, 860, 1060},
                                           FillCase{FillMethod::Horizontal, 0, 1.0f, 340, 740, 860, 1060},
                                           FillCase{FillMethod::Vertical, 0, 0.5f, 340, 740, 960, 1060},
                                           FillCase{FillMethod::Vertical, 1, 0.5f, 340, 740, 860, 960}));

TEST_F(ImageFill, NothingIsDrawnAtZeroAndTheAmountIsClamped)
{
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
        image->fillMethod = m;
        image->fillAmount = 0.0f;
        EXPECT_EQ(DrawnArea(), 0.0f);
        // Clamped to 1, this gives 80000; unclamped it would be 136000.
        image->fillAmount = 1.7f;
        EXPECT_NEAR(DrawnArea(), 400 * 200, 1.0f);
    }
}

TEST_F(ImageFill, RadialFillSweepsTheShapeFromItsOrigin)
{
    image->shape = ImageShape::Circle;
    image->fillMethod = FillMethod::Radial360;
    // The whole shape is measured first as the reference, so the polygon's small error against the
    // true curve largely cancels in the ratios below.
    image->type = ImageType::Simple;
    float full = DrawnArea();
    // In a 400 by 200 rectangle the circle becomes an ellipse with half-axes 200 and 100, about
    // 62832 in area. The 1% leaves room for its straight edges.
    EXPECT_NEAR(full, kPi * 200 * 100, kPi * 200 * 100 * 0.01f);
    image->type = ImageType::Filled;
    for (float amount : {0.1f, 0.25f, 0.5f, 0.8f}) {
        image->fillAmount = amount;
        // Area has to follow the amount, and on an ellipse equal angles in the window do not cover
        // equal areas. A tenth of a turn (36 degrees) measured from the long axis would cover
        // about 0.154 of it, far outside the tolerance.
        EXPECT_NEAR(DrawnArea() / full, amount, 0.01f) << amount;
    }

    // A quarter from the top, clockwise, covers the top-right quarter of the ellipse.
    image->fillOrigin = 2;
    image->fillClockwise = true;
    image->fillAmount = 0.25f;
    Bounds b = DrawnBounds();
    EXPECT_NEAR(b.minX, 540, 1e-2);
    EXPECT_NEAR(b.maxX, 740, 1e-2);
    EXPECT_NEAR(b.minY, 860, 1e-2);
    EXPECT_NEAR(b.maxY, 960, 1e-2);
    // Counter-clockwise: the top-left quarter.
    image->fillClockwise = false;
    b = DrawnBounds();
    EXPECT_NEAR(b.minX, 340, 1e-2);
    EXPECT_NEAR(b.maxX, 540, 1e-2);
}

// The unfilled colour lies under the whole shape, drawn first; the fill goes over it.
TEST_F(ImageFill, AnUnfilledColourDrawsTheWholeShapeUnderTheFill)
{
    // Two different colours, compared exactly, tell which layer a triangle belongs to.
    const Color track(0.1f, 0.1f, 0.2f, 0.9f), fill(1.0f, 0.9f, 0.2f, 1.0f);
    image->SetColor(fill);
    image->fillMethod = FillMethod::Horizontal;
    image->fillAmount = 0.25f;
    image->unfilledColor = track;
    for (float amount : {0.0f, 0.25f, 1.0f}) {
        image->fillAmount = amount;
        const auto& lists = ui().CollectDrawLists(windowW(), windowH());
        float trackArea = 0.0f, fillArea = 0.0f;
        bool fillSeen = false, trackAfterFill = false;
        const auto& list = lists[0];
        for (std::uint32_t i = 0; i < list.indices.size(); i += 3) {
            auto a = list.vertices[list.indices[i]], b = list.vertices[list.indices[i + 1]], c = list.vertices[list.indices[i + 2]];
            // Half the cross product of two edges; the absolute value makes the winding order
            // irrelevant.
            float area = std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                   (c.position.x - a.position.x) * (b.position.y - a.position.y)) * 0.5f;
            if (a.color == track) {
                trackArea += area;
                // Triangles are drawn in index order, so one track triangle after any fill
                // triangle sets this for good.
                trackAfterFill = trackAfterFill || fillSeen;
            } else if (a.color == fill) {
                fillArea += area;
                fillSeen = true;
            }
        }
        // The track keeps its full 80000 at every amount, even at 1 where the fill hides it; it is
        // not cut down to the unfilled remainder.
        EXPECT_NEAR(trackArea, 400 * 200, 1.0f) << amount;
        EXPECT_NEAR(fillArea, 400 * 200 * amount, 1.0f) << amount;
        EXPECT_FALSE(trackAfterFill) << amount;
    }
    // A simple image has no unfilled part.
    image->type = ImageType::Simple;
    EXPECT_NEAR(DrawnArea(), 400 * 200, 1.0f);
}

TEST_F(ImageFill, RoundedRectanglesLoseTheirCornersOnly)
{
    image->type = ImageType::Simple;
    image->shape = ImageShape::RoundedRectangle;
    image->cornerRadius = 40;
    float area = DrawnArea();
    // Each corner loses a 40 by 40 square less a quarter disc. The four together lose (4 - pi) ×
    // 1600, about 1373, which leaves about 78627.
    float exact = 400 * 200 - (4 - kPi) * 40 * 40;
    EXPECT_NEAR(area, exact, exact * 0.005f);
    Bounds b = DrawnBounds();
    EXPECT_NEAR(b.maxX - b.minX, 400, 1e-3);
    EXPECT_NEAR(b.maxY - b.minY, 200, 1e-3);
    // A radius past half the height makes a capsule, not a knot.
    image->cornerRadius = 500;
    // The radius is held to 100, half the height: a 200 by 200 middle and two half discs, about
    // 71416 together.
    EXPECT_NEAR(DrawnArea(), 200 * 200 + kPi * 100 * 100, 200 * 200 * 0.01f);
}

TEST_F(ImageFill, AlphaAndColourReachTheVertices)
{
    image->type = ImageType::Simple;
    image->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    image->SetAlpha(0.5f);
    const auto& lists = ui().CollectDrawLists(1080, 1920);
    // Without vertices the loop below would check nothing and still pass.
    ASSERT_FALSE(lists[0].vertices.empty());
    for (const auto& v : lists[0].vertices)
        EXPECT_EQ(v.color, Color(0.2f, 0.4f, 0.6f, 0.5f));
    ASSERT_EQ(lists[0].batches.size(), 1u);
    EXPECT_EQ(lists[0].batches[0].texture, 0);
    // Fully transparent: nothing to draw, but still there for hits.
    image->SetAlpha(0.0f);
    EXPECT_EQ(DrawnArea(), 0.0f);
    EXPECT_EQ(ui().Raycast({540, 960}), image);
}

} // namespace
