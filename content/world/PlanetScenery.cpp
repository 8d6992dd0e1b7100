/*
 * Builds what stands beside a stretch of track: a coloured mesh for the land past the berms, and
 * props cut into chunks along z. BuildSceneryChunks first makes one set of prototype meshes from
 * the planet's look, then only decides where copies go, leaving lists of placements next to empty
 * meshes. FillSceneryChunk later stamps a chunk's list into its mesh and drops the list with its
 * share of the prototypes. The prop rows and the flank mesh take their heights from the same
 * column tables, and vertices are stored relative to the piece's origin at z0.
 */
#include "content/world/PlanetScenery.h"

#include "content/race/TrackLayout.h"
#include "content/race/TrackMeshes.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace content {

using engine::Color;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshPtr;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A piece is cut from its own z0, so its last chunk takes the remainder: 1200 long gives 500, 500
// and 200.
constexpr float kChunkLength = 500.0f;
constexpr float kGroundDetailDistance = 1300.0f; // a tuft there is a pixel or two, a post a few
constexpr float kBesideDistance = 1900.0f;       // the props beside the lane
constexpr float kBuntingSpacing = 480.0f; // at least this far apart
// Twelve steps make up the 480 spacing, so on clear ground the next line stands exactly 480 on;
// where that place is barred, it slips onward 40 at a time.
constexpr float kBuntingStep = 40.0f;     // the places tried

// Plain running ground, clear of every flight and of the gates' banners and the stages' start lines.
bool ClearOverhead(const TrackLayout& layout, const std::vector<std::pair<float, float>>& airborne, float z)
{
    const ProfileSegment* s = layout.SegmentAt(z);
    // The margin of 40 at both ends means a Run segment shorter than 80 never gets a line. A z
    // outside the profile is refused too.
    if (!s || s->kind != ProfileSegment::Kind::Run || z < s->z0 + 40.0f || z > s->z1 - 40.0f)
        return false;
    // The loop counts stage ends but also reads the starts by the same index, so stageStartZ must
    // be at least as long as stageEndZ.
    for (size_t i = 0; i < layout.stageEndZ.size(); ++i)
        if (std::abs(z - layout.stageEndZ[i]) < 300.0f || std::abs(z - layout.stageStartZ[i]) < 300.0f)
            return false;
    // The 40 before a range keeps poles off the approach to the ramp. No margin is added after it,
    // because BuildSceneryChunks has already put 80 beyond the touchdown.
    for (const auto& [from, to] : airborne)
        if (z > from - 40.0f && z < to)
            return false;
    return true;
}

// A cross-section of the land on one side, mirrored for the other. The two lists run in parallel
// and must have equal length, with columns ascending, since FlankHeight searches them outward and
// interpolates between neighbours.
struct FlankShape {
    std::vector<float> columns; // |x| outward from the track's edge
    std::vector<float> rise;    // over the berm's top at each column
    float wave = 0.0f;          // dune-like swell along z
    float roughness = 0.12f;    // share of a column's rise that varies from row to row
};

// The tables are function statics, so the returned reference stays good for the rest of the run.
// Each starts at 487.5 with a rise of 0, but ColumnHeight never reads that first rise: column 0 is
// taken from the track itself.
const FlankShape& ShapeOf(FlankStyle style)
{
    static const FlankShape hills{{487.5f, 620, 850, 1200, 2300}, {0, 40, 130, 300, 700}, 0, 0.12f};
    static const FlankShape dunes{{487.5f, 560, 700, 880, 1100, 2300}, {0, 16, 55, 26, 95, 420}, 24, 0.05f};
    // The two columns at -20 make a level trench from 505 to 600. That is strip 1, which
    // BuildFlankMesh paints in propC, so a column inserted before it would move the paint off the
    // trench.
    static const FlankShape craters{{487.5f, 505, 600, 625, 850, 1200, 2300}, {0, -20, -20, 35, 120, 290, 650}, 0, 0.2f};
    static const FlankShape meadow{{487.5f, 700, 1000, 1400, 2400}, {0, 12, 45, 110, 360}, 8, 0.1f};
    static const FlankShape mountains{{487.5f, 620, 850, 1200, 1700, 2500}, {0, 60, 210, 460, 900, 1300}, 0, 0.22f};
    // Zero roughness keeps the -44 and -46 columns level. Only the outermost strip, 1700 to 2500,
    // climbs out of them, and BuildFlankMesh colours that strip differently.
    static const FlankShape sea{{487.5f, 505, 900, 1700, 2500}, {0, -44, -46, -46, 220}, 0, 0.0f};
    switch (style) {
    case FlankStyle::Hills: return hills;
    case FlankStyle::Dunes: return dunes;
    case FlankStyle::Craters: return craters;
    case FlankStyle::Meadow: return meadow;
    case FlankStyle::Mountains: return mountains;
    case FlankStyle::Sea: return sea;
    }
    // Reached only by a value outside the enum.
    return hills;
}

// Height of column i at z, used both for the mesh and for standing props on it. The sign of x
// matters: it picks the side's own random offsets and shifts the swell. The index must lie inside
// the shape's columns.
float ColumnHeight(const TrackLayout& layout, const FlankShape& f, size_t i, float z, float x)
{
    // The first column follows the unsmoothed track plus the berm, with no swell or roughness, so
    // that the land joins the berm's top without a gap.
    if (i == 0)
        return layout.HeightAt(z) + layout.bermHeight;
    // The smoothing argument grows with the distance from the track, 60 for column 1 and 240 for
    // column 4, so far land doesn't copy each bump of the lane.
    float h = SmoothedHeight(layout, z, 60.0f * static_cast<float>(i)) + layout.bermHeight + f.rise[i];
    // The two sines multiply, so the swell stays within plus or minus wave, 24 for the dunes. The
    // outermost column is left out and keeps its plain outline.
    if (f.wave > 0.0f && i + 1 < f.columns.size())
        h += f.wave * std::sin(z / 260.0f + x / 90.0f) * std::sin(z / 610.0f);
    // Columns 0 and 1 stay even, next to the berm. Farther out a hash from 0 to 1 becomes an
    // offset of either sign: the hills' column 3 rises 300, so a roughness of 0.12 moves it by up
    // to 36 up or down.
    if (f.roughness > 0.0f && i >= 2) {
        int zi = static_cast<int>(std::floor(z));
        h += f.roughness * std::abs(f.rise[i]) * (2.0f * Hash01(zi, static_cast<int>(i) * 13 + (x < 0 ? 1 : 0)) - 1.0f);
    }
    return h;
}

// One prop of a scenery cell: a prototype turned about y, scaled and moved.
struct Placement {
    // Not owned: it points into a Protos, which must outlive the placement. SceneryProps holds
    // both together for that reason.
    const Mesh* proto;
    // Relative to the piece's origin, not to the world.
    Vector3 at;
    // The yaw is in degrees. The scale is the same on the three axes, which lets StampAll turn
    // normals without correcting them.
    float yaw, scale;
};

// Appends the props into one mesh whose arrays are sized once: growing them prop by prop would leave up to
// half of every array unused for as long as the mesh lives.
void StampAll(Mesh& dst, const std::vector<Placement>& props)
{
    // A first pass adds up the sizes so that the second can append without reallocating.
    size_t vertices = 0, indices = 0;
    for (const Placement& p : props) {
        vertices += p.proto->vertices.size();
        indices += p.proto->triangles.size();
    }
    dst.vertices.reserve(vertices);
    dst.normals.reserve(vertices);
    dst.colors.reserve(vertices);
    dst.triangles.reserve(indices);
    for (const Placement& p : props) {
        const Mesh& proto = *p.proto;
        Quaternion q = Quaternion::Euler({0, p.yaw, 0});
        // Taken before the prop's vertices go in: the prototype's indices count from 0 and have to
        // be moved up by what the mesh already holds.
        auto base = static_cast<std::uint32_t>(dst.vertices.size());
        for (size_t i = 0; i < proto.vertices.size(); ++i) {
            // Scaled first, then turned, then moved, so the prop grows and spins about its own
            // foot.
            dst.vertices.push_back(p.at + q * (proto.vertices[i] * p.scale));
            // Missing normals become up and missing colours white, so that the three vertex arrays
            // keep the same length.
            dst.normals.push_back(i < proto.normals.size() ? q * proto.normals[i] : Vector3::up());
            dst.colors.push_back(i < proto.colors.size() ? proto.colors[i] : Color::white());
        }
        for (auto t : proto.triangles)
            dst.triangles.push_back(base + t);
    }
}

// Adds one part to a prototype under construction. The part itself is transformed in place, so it
// has to be a fresh mesh: passing the same one twice would apply the second move on top of the
// first.
void Put(Mesh& m, const MeshPtr& part, const Vector3& offset, const Vector3& euler = {}, const Vector3& scale = {1, 1, 1})
{
    MeshBuilder::Transform(*part, offset, euler, scale);
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), part->vertices.begin(), part->vertices.end());
    m.normals.insert(m.normals.end(), part->normals.begin(), part->normals.end());
    m.colors.insert(m.colors.end(), part->colors.begin(), part->colors.end());
    for (auto t : part->triangles)
        m.triangles.push_back(base + t);
}

// The planet's props, each standing on its origin, about rider-sized units.
struct Protos {
    // Must not be empty, and neither must ground: the kind is picked modulo the list's size. Only
    // verge is checked for being empty before use.
    std::vector<Mesh> tall;    // beside the lane, along the berms and dotting the flanks
    std::vector<Mesh> ground;  // small things across the lane, ridden over
    std::vector<Mesh> verge;   // the land's own small things beside the lane
    std::array<Mesh, 2> markers; // the posts along the lane's edges, the two kinds in turn
    Mesh bunting;                // a line of pennants across the lane between two poles
    // Sets the step of both rows of tall props, the one just past the posts and the one at the
    // track's edge, so a lower value makes both denser.
    float tallSpacing = 120.0f;
    float groundSpacing = 22.0f;
    // Multiplied by 0.8 to 1.3 for each copy, so the default gives 2.08 to 3.38 times the
    // prototype's size.
    float groundScale = 2.6f;
    float markerSpacing = 48.0f;
};

Mesh Pine(const Color& a, const Color& b, const Color& trunk, float height, const Color& tip)
{
    Mesh m;
    // The measures below are drawn for a tree of height 46 and scaled from there: height 70 gives
    // about 1.52, which thickens trunk and crowns alike.
    float s = height / 46.0f;
    Put(m, MeshBuilder::Cylinder(2.2f * s, 12 * s, 4, trunk), {0, 5 * s, 0});
    Put(m, MeshBuilder::Cone(13 * s, 24 * s, 5, a), {0, 20 * s, 0});
    Put(m, MeshBuilder::Cone(9 * s, 20 * s, 5, b), {0, 33 * s, 0});
    // A fully transparent tip colour means no tip, which is how MakeProtos asks for a plain tree.
    if (tip.a > 0.0f)
        Put(m, MeshBuilder::Cone(4.2f * s, 8 * s, 6, tip), {0, 40 * s, 0});
    return m;
}

// Blades of one triangle each, facing back up the track where the camera looks from.
Mesh Tuft(const Color& a, const Color& b, float height, int blades)
{
    Mesh m;
    for (int i = 0; i < blades; ++i) {
        // Centres the row of blades on the origin: four blades at height 3 stand at -1.26, -0.42,
        // 0.42 and 1.26.
        float x = (static_cast<float>(i) - 0.5f * static_cast<float>(blades - 1)) * height * 0.28f;
        // The remainder runs 0, 1, 2 and repeats, giving blades of 0.7, 0.85 and 1.0 of the height
        // without a random number.
        float h = height * (0.7f + 0.3f * static_cast<float>((i * 7) % 3) / 2.0f);
        float lean = (i % 2 ? 0.25f : -0.25f) * h;
        float w = 0.12f * height + 0.15f;
        // Steps neighbouring blades back by 0.3, so that where they overlap they don't share one
        // plane.
        float z = 0.3f * static_cast<float>(i % 3);
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (const Vector3& v : {Vector3(x - w, 0, z), Vector3(x + lean, h, z), Vector3(x + w, 0, z)}) {
            m.vertices.push_back(v);
            m.normals.push_back(Vector3(0, 0.3f, -1).normalized());
            m.colors.push_back(i % 2 ? a : b);
        }
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
    }
    return m;
}

Mesh Rock(const Color& c, float size, float flat = 0.6f)
{
    Mesh m;
    // The centre is lifted by only 0.4 of the flattened size, so the underside sits below the
    // origin and the stone looks bedded in. At size 10 and flat 0.6 the centre is at 2.4.
    Put(m, MeshBuilder::Sphere(1.0f, 5, 3, c), {0, size * flat * 0.4f, 0}, {0, 20, 0}, {size, size * flat, size * 0.8f});
    return m;
}

// A low four-sided stone for the riding surface: eight faces.
Mesh Pebble(const Color& c, float size, float flat = 0.5f)
{
    Mesh m;
    // Cones are placed by their middle. At size 2 and flat 0.5 the stone is 1.6 high with its
    // middle at 0.6, so it reaches from -0.2 to 1.4 and its base is hidden in the ground.
    Put(m, MeshBuilder::Cone(size, size * flat * 1.6f, 4, c), {0, size * flat * 0.6f, 0}, {0, 45, 0});
    return m;
}

// A post with a cap: the kind of marker most planets line their lanes with.
Mesh Post(const Color& post, const Color& cap, float height, float width)
{
    Mesh m;
    Put(m, MeshBuilder::Box({width, height, width}, post), {0, 0.5f * height, 0});
    // The cap is wider than the post and encloses its top: on a post of 8 it spans 6.72 to 8.48.
    Put(m, MeshBuilder::Box({width * 1.3f, height * 0.22f, width * 1.3f}, cap), {0, height * 0.95f, 0});
    return m;
}

// A pole banded in two colours.
Mesh BandedPole(const Color& a, const Color& b, float height, int bands, float radius)
{
    Mesh m;
    // An odd number of bands starts and ends on colour a: height 9 in 3 bands puts centres at 1.5,
    // 4.5 and 7.5, coloured a, b, a.
    const float band = height / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i)
        Put(m, MeshBuilder::Cylinder(radius, band, 4, i % 2 ? b : a), {0, band * (static_cast<float>(i) + 0.5f), 0});
    return m;
}

// Pennants on a sagging line between two poles standing at ±halfSpan, over the riders' heads.
Mesh Bunting(const PlanetLook& look, float halfSpan)
{
    // The line hangs at 38 by the poles and 29 in the middle. A pennant's tip drops another 9.9,
    // so the lowest point over the lane is about 19.1; a larger sag or pennant eats into that
    // headroom.
    constexpr float kTop = 38.0f, kSag = 9.0f, kPennant = 11.0f, kGap = 20.0f;
    Mesh m;
    for (float side : {-1.0f, 1.0f}) {
        Put(m, MeshBuilder::Box({1.6f, kTop + 2.0f, 1.6f}, look.gatePosts), {side * halfSpan, 0.5f * (kTop + 2.0f), 0});
        Put(m, MeshBuilder::Box({2.4f, 1.2f, 2.4f}, look.gateB), {side * halfSpan, kTop + 2.4f, 0});
    }
    // A parabola through both pole tops, with x measured from the middle of the lane.
    auto lineY = [&](float x) { return kTop - kSag * (1.0f - (x / halfSpan) * (x / halfSpan)); };
    int i = 0;
    for (float x = -halfSpan + kGap; x < halfSpan - kGap * 0.5f; x += kGap, ++i) {
        const Color& c = i % 2 ? look.gateB : look.gateA;
        const Vector3 a(x - 0.5f * kPennant, lineY(x - 0.5f * kPennant), 0), b(x + 0.5f * kPennant, lineY(x + 0.5f * kPennant), 0);
        const Vector3 tip(x, lineY(x) - kPennant * 0.9f, 0);
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        // Both faces: seen from up the track and, once passed, in the mirror of a turn.
        for (const Vector3* v : {&a, &tip, &b, &a, &b, &tip}) {
            m.vertices.push_back(*v);
            // The size is read after the push, so the first three vertices count 1 to 3 and face
            // back up the track, and the other three face on. The corners are doubled because each
            // face needs its own normal.
            m.normals.push_back(m.vertices.size() - base <= 3 ? Vector3(0, 0, -1) : Vector3(0, 0, 1));
            m.colors.push_back(c);
        }
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
    }
    // The line itself, thin.
    for (float x = -halfSpan; x < halfSpan - 1.0f; x += kGap) {
        // The last piece is cut at the pole, and the loop's margin of 1 avoids a sliver left by
        // rounding.
        const float x1 = std::min(halfSpan, x + kGap);
        // The boxes aren't tilted: each lies level at the height of the curve under its middle, so
        // the sag is made of short steps.
        Put(m, MeshBuilder::Box({x1 - x, 0.4f, 0.4f}, Shade(look.gatePosts, 1.2f)), {0.5f * (x + x1), lineY(0.5f * (x + x1)), 0});
    }
    return m;
}

// The lane's edge markers of each planet, and the land's small things beside the lane.
void AddLaneMarkers(Protos& p, const PlanetLook& look)
{
    // The half-span is the same sum as markerX in BuildSceneryChunks, so the poles stand in line
    // with the edge posts. Change the two together.
    p.bunting = Bunting(look, kLaneHalfWidth + kLaneEdge + 6.0f);
    using engine::Color;
    auto C = [](unsigned rgb) { return Color::FromRGB(rgb); };
    const Color land = look.ground.run;
    // A default tinted from the running ground. Pines, Bumpers and Candy keep it; the other styles
    // replace it below.
    p.verge = {Tuft(Shade(land, 0.7f), Shade(land, 0.85f), 3.4f, 4), Pebble(Shade(land, 0.75f), 1.8f, 0.5f)};
    switch (look.props) {
    case PropStyle::Pines:
        // Piste posts: white with red caps, and red with white.
        p.markers = {Post(C(0xF5F5F5), C(0xE53935), 8, 1.1f), Post(C(0xE53935), C(0xF5F5F5), 8, 1.1f)};
        break;
    case PropStyle::Cacti:
        p.markers = {Post(C(0x8D6E4A), C(0xD84315), 7, 1.0f), Post(C(0x7A5C3A), C(0xFFF3E0), 7, 1.0f)};
        p.verge = {Pebble(Shade(land, 0.8f), 1.6f, 0.5f), Tuft(C(0xA58B4C), C(0x8C7440), 2.8f, 4)};
        break;
    case PropStyle::LavaRocks: {
        Mesh a, b;
        Put(a, MeshBuilder::Cone(1.7f, 7, 5, C(0x2B2120)), {0, 3.5f, 0});
        Put(a, MeshBuilder::Sphere(0.9f, 5, 3, C(0xFF7A1A)), {0, 7.2f, 0});
        Put(b, MeshBuilder::Cone(1.7f, 6, 5, C(0x352A28)), {0, 3.0f, 0});
        Put(b, MeshBuilder::Sphere(0.9f, 5, 3, C(0xFFC640)), {0, 6.2f, 0});
        p.markers = {a, b};
        p.verge = {Pebble(C(0x2B2120), 2.0f, 0.5f), Pebble(look.propC, 0.8f, 0.4f)};
        break;
    }
    case PropStyle::TallGrass:
        p.markers = {Post(C(0x8D6E63), C(0xF9A825), 6.5f, 0.9f), Post(C(0x8D6E63), C(0xFFFFFF), 6.5f, 0.9f)};
        p.verge = {Tuft(look.propA, look.propB, 9, 5), Tuft(look.propB, look.propC, 7, 4)};
        break;
    case PropStyle::Bumpers: {
        Mesh a, b;
        Put(a, MeshBuilder::Cylinder(0.5f, 6, 5, look.propC), {0, 3, 0});
        Put(a, MeshBuilder::Sphere(1.5f, 6, 4, look.propA), {0, 6.8f, 0});
        Put(b, MeshBuilder::Cylinder(0.5f, 6, 5, look.propC), {0, 3, 0});
        Put(b, MeshBuilder::Sphere(1.5f, 6, 4, look.propB), {0, 6.8f, 0});
        p.markers = {a, b};
        break;
    }
    case PropStyle::Crystals: {
        Mesh a, b;
        Put(a, MeshBuilder::Cone(1.1f, 9, 4, look.propA), {0, 4.5f, 0});
        Put(b, MeshBuilder::Cone(1.1f, 8, 4, look.propB), {0, 4.0f, 0}, {0, 45, 0});
        p.markers = {a, b};
        // Put fills a mesh and returns nothing, so a one-off prototype is built inside a lambda
        // that is called on the spot.
        p.verge = {[&] { Mesh m; Put(m, MeshBuilder::Cone(0.8f, 3.5f, 4, look.propB), {0, 1.4f, 0}, {0, 0, 12}); return m; }(),
                   Pebble(Shade(look.propC, 1.4f), 1.6f, 0.5f)};
        break;
    }
    case PropStyle::Neon:
        p.markers = {Post(C(0x1A0933), look.propA, 7, 0.7f), Post(C(0x1A0933), look.propB, 7, 0.7f)};
        // The strip lies along z. BuildSceneryChunks gives neon verge pieces no turn and no
        // scaling, which keeps them parallel to the lane.
        p.verge = {[&] { Mesh m; Put(m, MeshBuilder::Box({0.5f, 0.3f, 8}, Shade(look.propB, 0.6f)), {0, 0.2f, 0}); return m; }()};
        break;
    case PropStyle::Candy:
        p.markers = {BandedPole(look.propA, look.propB, 9, 3, 0.6f), BandedPole(look.propC, look.propB, 9, 3, 0.6f)};
        p.markerSpacing = 56.0f;
        break;
    case PropStyle::IceSpikes:
        // Slalom poles: blue along one edge, red along the other.
        p.markers = {BandedPole(C(0x1E88E5), C(0xFFFFFF), 10, 3, 0.45f), BandedPole(C(0xE53935), C(0xFFFFFF), 10, 3, 0.45f)};
        p.verge = {Pebble(C(0xFFFFFF), 2.4f, 0.35f), [&] { Mesh m; Put(m, MeshBuilder::Cone(0.7f, 3.5f, 4, look.propA), {0, 1.5f, 0}); return m; }()};
        break;
    case PropStyle::Forest:
        p.markers = {Post(C(0x5D3B1E), C(0xF57F17), 6, 1.0f), Post(C(0x4E342E), C(0xFFF8E1), 6, 1.0f)};
        p.verge = {Tuft(Shade(land, 0.7f), C(0xC77D2A), 3.2f, 4),
                   [&] { Mesh m; Put(m, MeshBuilder::Cylinder(0.5f, 2, 5, C(0xF5F5F5)), {0, 1, 0}); Put(m, MeshBuilder::Cone(2, 1.6f, 6, C(0xD84315)), {0, 2.6f, 0}); return m; }()};
        break;
    case PropStyle::Corals: {
        // Buoys on short poles.
        Mesh a, b;
        Put(a, MeshBuilder::Cylinder(0.4f, 5, 5, C(0xEEEEEE)), {0, 2.5f, 0});
        Put(a, MeshBuilder::Sphere(1.8f, 6, 4, C(0xFF5252)), {0, 5.4f, 0});
        Put(b, MeshBuilder::Cylinder(0.4f, 5, 5, C(0xEEEEEE)), {0, 2.5f, 0});
        Put(b, MeshBuilder::Sphere(1.8f, 6, 4, C(0xFFB300)), {0, 5.4f, 0});
        p.markers = {a, b};
        p.verge = {[&] { Mesh m; Put(m, MeshBuilder::Cone(1.2f, 1.2f, 6, C(0xFFCCBC)), {0, 0.6f, 0}); return m; }(),
                   Pebble(C(0x8FA3A8), 1.8f, 0.5f)};
        break;
    }
    }
}

// Builds the full set for one look. A new style needs a case here that fills both tall and ground,
// and one in AddLaneMarkers for its markers.
Protos MakeProtos(const PlanetLook& look)
{
    Protos p;
    AddLaneMarkers(p, look);
    const Color a = look.propA, b = look.propB, c = look.propC;
    // Alpha 0 tells Pine to leave out the tip.
    const Color none(0, 0, 0, 0);
    switch (look.props) {
    case PropStyle::Pines:
        p.tall = {Pine(a, b, c, 46, none), Pine(b, a, c, 38, none), Rock(Color::FromRGB(0x9E9E9E), 9)};
        p.ground = {Tuft(Shade(look.ground.run, 0.6f), Shade(look.ground.run, 0.72f), 3.0f, 4),
                    Tuft(Color::FromRGB(0xFFF176), Shade(look.ground.run, 0.65f), 2.5f, 3),
                    Tuft(Color::FromRGB(0xF06292), Shade(look.ground.run, 0.6f), 2.2f, 3)};
        break;
    case PropStyle::Cacti: {
        Mesh cactus;
        Put(cactus, MeshBuilder::Cylinder(2.6f, 30, 6, a), {0, 14, 0});
        // The trunk is 30 high around 14, so it ends at 29, just where this cone of 3 around 30.5
        // begins. The trunk's foot reaches -1, below the ground.
        Put(cactus, MeshBuilder::Cone(2.6f, 3, 6, a), {0, 30.5f, 0});
        Put(cactus, MeshBuilder::Cylinder(1.7f, 11, 5, b), {4.6f, 19, 0});
        Put(cactus, MeshBuilder::Box({4.2f, 2.6f, 2.6f}, b), {2.6f, 13.5f, 0});
        Put(cactus, MeshBuilder::Cylinder(1.6f, 8, 5, b), {-4.4f, 16, 0});
        Put(cactus, MeshBuilder::Box({4.0f, 2.4f, 2.4f}, b), {-2.5f, 12, 0});
        Mesh mesa;
        Put(mesa, MeshBuilder::Cylinder(11, 16, 7, c), {0, 7, 0});
        // The upper tier starts at 14 while the lower one ends at 15, so the two overlap and no
        // gap shows between them.
        Put(mesa, MeshBuilder::Cylinder(8, 10, 7, Shade(c, 1.15f)), {0, 19, 0});
        p.tall = {cactus, mesa, Rock(Shade(c, 0.9f), 8)};
        p.ground = {Pebble(Shade(look.ground.run, 0.8f), 1.6f, 0.5f), Tuft(Color::FromRGB(0xA58B4C), Color::FromRGB(0x8C7440), 2.4f, 4)};
        break;
    }
    case PropStyle::LavaRocks: {
        Mesh spire;
        Put(spire, MeshBuilder::Cone(7, 36, 5, a), {0, 16, 0});
        Put(spire, MeshBuilder::Cone(3.5f, 12, 5, b), {5, 5, 2});
        Mesh vent;
        Put(vent, MeshBuilder::Cone(10, 14, 6, b), {0, 6, 0});
        Put(vent, MeshBuilder::Cylinder(3.4f, 1.2f, 6, c), {0, 13.2f, 0});
        Put(vent, MeshBuilder::Cone(2.2f, 6, 5, Color::FromRGB(0xFFC640)), {0, 16, 0});
        p.tall = {spire, vent, Rock(a, 10, 0.7f)};
        p.ground = {Pebble(Shade(a, 0.8f), 1.8f, 0.5f), Pebble(c, 0.9f, 0.4f)};
        break;
    }
    case PropStyle::TallGrass:
        p.tall = {Tuft(a, b, 16, 7), Tuft(b, a, 12, 6), Tuft(a, c, 14, 6)};
        p.ground = {Tuft(a, b, 8, 5), Tuft(b, c, 7, 4), Tuft(Shade(a, 0.8f), b, 9, 5)};
        p.tallSpacing = 75.0f;
        p.groundSpacing = 20.0f;
        // These tufts are drawn taller than other planets' and so are scaled less: 8 times 1.8 is
        // 14.4, against 3 times 2.6, or 7.8, for the pines' largest.
        p.groundScale = 1.8f;
        break;
    case PropStyle::Bumpers: {
        Mesh bumper;
        Put(bumper, MeshBuilder::Cylinder(1.2f, 16, 6, c), {0, 8, 0});
        Put(bumper, MeshBuilder::Sphere(6, 8, 5, a), {0, 19, 0});
        Mesh drum;
        // Three tiers of 6 stacked from 0 to 18, each narrower than the one below.
        Put(drum, MeshBuilder::Cylinder(7, 6, 8, b), {0, 3, 0});
        Put(drum, MeshBuilder::Cylinder(6, 6, 8, a), {0, 9, 0});
        Put(drum, MeshBuilder::Cylinder(5, 6, 8, c), {0, 15, 0});
        p.tall = {bumper, drum};
        p.ground = {Pebble(b, 1.4f, 0.3f), Pebble(c, 1.2f, 0.3f)};
        break;
    }
    case PropStyle::Crystals: {
        Mesh cluster;
        Put(cluster, MeshBuilder::Cone(4, 34, 4, a), {0, 16, 0});
        Put(cluster, MeshBuilder::Cone(3, 22, 4, b), {5, 9, 1}, {0, 0, -22});
        Put(cluster, MeshBuilder::Cone(2.6f, 18, 4, a), {-4, 8, -2}, {18, 0, 20});
        Mesh shard;
        Put(shard, MeshBuilder::Cone(3.2f, 24, 4, b), {0, 11, 0}, {0, 45, 8});
        Put(shard, MeshBuilder::Cone(5, 6, 5, c), {0, 2, 0});
        p.tall = {cluster, shard, Rock(c, 8)};
        p.ground = {[&] { Mesh m; Put(m, MeshBuilder::Cone(0.8f, 4, 4, a), {0, 1.6f, 0}, {0, 0, 14}); return m; }(),
                    Pebble(Shade(c, 1.3f), 1.4f, 0.5f)};
        break;
    }
    case PropStyle::Neon: {
        Mesh pillar;
        Put(pillar, MeshBuilder::Box({2.4f, 34, 2.4f}, a), {0, 17, 0});
        Put(pillar, MeshBuilder::Box({6, 6, 6}, b), {0, 37, 0}, {45, 45, 0});
        Mesh pyramid;
        Put(pyramid, MeshBuilder::Cone(14, 22, 4, Shade(b, 0.55f)), {0, 11, 0});
        Put(pyramid, MeshBuilder::Cone(5, 8, 4, c), {0, 25, 0});
        Mesh palm;
        Put(palm, MeshBuilder::Cylinder(1.2f, 26, 5, Shade(a, 0.5f)), {0, 13, 0});
        // Each frond is 10 long and centred 5 out from the trunk, so its inner end meets the axis.
        // Its offset is turned by the same angle as the frond itself; turning only one of them
        // would scatter the crown.
        for (int i = 0; i < 4; ++i)
            Put(palm, MeshBuilder::Box({1.2f, 0.6f, 10}, b), Quaternion::Euler({0, 90.0f * static_cast<float>(i), 0}) * Vector3(0, 26, 5),
                {20, 90.0f * static_cast<float>(i), 0});
        p.tall = {pillar, pyramid, palm};
        // Dashes along the ground, the way lane lines rush at the rider.
        p.ground = {[&] { Mesh m; Put(m, MeshBuilder::Box({1.2f, 0.3f, 14}, a), {0, 0.2f, 0}); return m; }(),
                    [&] { Mesh m; Put(m, MeshBuilder::Box({1.2f, 0.3f, 14}, b), {0, 0.2f, 0}); return m; }()};
        p.groundSpacing = 36.0f;
        // Dashes of 14 come out between about 17.9 and 29.1 long once the random share is applied.
        p.groundScale = 1.6f;
        break;
    }
    case PropStyle::Candy: {
        Mesh cane;
        for (int i = 0; i < 4; ++i)
            Put(cane, MeshBuilder::Cylinder(1.7f, 7.5f, 5, i % 2 ? b : a), {0, 3.75f + 7.5f * static_cast<float>(i), 0});
        Put(cane, MeshBuilder::Box({8, 3.2f, 3.2f}, a), {3, 31, 0});
        Put(cane, MeshBuilder::Box({3.2f, 6, 3.2f}, b), {7, 28, 0});
        Mesh lolly;
        Put(lolly, MeshBuilder::Cylinder(0.9f, 22, 5, b), {0, 11, 0});
        Put(lolly, MeshBuilder::Cylinder(9, 2, 8, a), {0, 28, 0}, {90, 0, 0});
        // Slightly thicker than the disc around it, so it stands 0.1 proud on both faces and is
        // not buried in it.
        Put(lolly, MeshBuilder::Cylinder(5.5f, 2.2f, 8, c), {0, 28, 0}, {90, 0, 0});
        Mesh gum;
        Put(gum, MeshBuilder::Sphere(5, 7, 5, c), {0, 4, 0});
        p.tall = {cane, lolly, gum};
        p.tallSpacing = 150.0f; // the sweets are the planet's heaviest props
        p.ground = {[&] { Mesh m; Put(m, MeshBuilder::Box({0.7f, 0.7f, 2.2f}, a), {0, 0.4f, 0}); Put(m, MeshBuilder::Box({2.2f, 0.7f, 0.7f}, c), {2, 0.4f, 1.5f}); return m; }(),
                    [&] { Mesh m; Put(m, MeshBuilder::Box({0.7f, 0.7f, 2.2f}, Color::FromRGB(0xFFE66D)), {0, 0.4f, 0}, {0, 40, 0}); return m; }()};
        break;
    }
    case PropStyle::IceSpikes: {
        Mesh spikes;
        Put(spikes, MeshBuilder::Cone(4, 38, 5, a), {0, 18, 0});
        Put(spikes, MeshBuilder::Cone(3, 24, 5, b), {5, 11, 2}, {8, 0, -14});
        Put(spikes, MeshBuilder::Cone(2.5f, 18, 5, a), {-4, 8, -1}, {-6, 0, 16});
        // The one tree here that asks for a tip, in colour b.
        p.tall = {spikes, Pine(c, Shade(c, 1.2f), Color::FromRGB(0x5D4037), 44, b), Rock(b, 8, 0.55f)};
        p.ground = {Pebble(Color::FromRGB(0xFFFFFF), 2.2f, 0.35f), [&] { Mesh m; Put(m, MeshBuilder::Cone(0.7f, 3.5f, 4, a), {0, 1.5f, 0}); return m; }()};
        break;
    }
    case PropStyle::Forest:
        p.tall = {Pine(a, b, c, 70, none), Pine(b, a, c, 56, none), Pine(Shade(a, 0.8f), b, c, 80, none)};
        p.ground = {[&] { Mesh m; Put(m, MeshBuilder::Cylinder(0.5f, 2, 5, Color::FromRGB(0xF5F5F5)), {0, 1, 0}); Put(m, MeshBuilder::Cone(2, 1.6f, 6, Color::FromRGB(0xD84315)), {0, 2.6f, 0}); return m; }(),
                    Tuft(Shade(look.ground.run, 0.7f), Color::FromRGB(0xC77D2A), 2.6f, 4)};
        p.tallSpacing = 105.0f;
        break;
    case PropStyle::Corals: {
        Mesh coral;
        Put(coral, MeshBuilder::Cylinder(1.4f, 14, 5, a), {0, 7, 0});
        Put(coral, MeshBuilder::Cylinder(1.1f, 11, 5, a), {3, 11, 0}, {0, 0, -30});
        Put(coral, MeshBuilder::Cylinder(1.1f, 10, 5, b), {-3, 10, 1}, {0, 0, 34});
        Put(coral, MeshBuilder::Sphere(2, 5, 4, b), {0, 15, 0});
        Mesh palm;
        Put(palm, MeshBuilder::Cylinder(1.4f, 30, 5, Color::FromRGB(0x8D6E63)), {2, 15, 0}, {0, 0, -8});
        // The trunk leans 8 degrees about its middle at x 2, which carries its top to about x 4.1
        // and height 29.9. The extra 4 on x moves the crown there; change the lean and this must
        // follow.
        for (int i = 0; i < 5; ++i)
            Put(palm, MeshBuilder::Box({2.4f, 0.6f, 13}, c), Quaternion::Euler({0, 72.0f * static_cast<float>(i), 0}) * Vector3(0, 30, 6) + Vector3(4, 0, 0),
                {22, 72.0f * static_cast<float>(i), 0});
        p.tall = {coral, palm, Rock(Color::FromRGB(0x8FA3A8), 7, 0.6f)};
        p.tallSpacing = 140.0f;
        p.ground = {[&] { Mesh m; Put(m, MeshBuilder::Cone(1.2f, 1.2f, 6, Color::FromRGB(0xFFCCBC)), {0, 0.6f, 0}); return m; }(),
                    [&] { Mesh m; Put(m, MeshBuilder::Cylinder(3, 0.2f, 7, Color::FromRGB(0x7FD3E6)), {0, 0.1f, 0}); return m; }()};
        break;
    }
    }
    return p;
}

} // namespace

// What a chunk needs until its mesh is filled. The prototypes are shared by the chunks of one
// BuildSceneryChunks call, so they live as long as the last chunk still waiting.
struct SceneryProps {
    std::shared_ptr<const Protos> protos; // what the placements point into
    std::vector<Placement> props;
    bool stamped = false;
};

// Ground height at a free x, for standing props on. Within the track it is the riding surface,
// beyond it a straight line between the two nearest columns, and past the last column that
// column's height.
float FlankHeight(const TrackLayout& layout, float x, float z, FlankStyle style)
{
    float ax = std::abs(x);
    if (ax <= layout.halfWidth)
        return layout.SurfaceHeight(x, z);
    const FlankShape& f = ShapeOf(style);
    for (size_t i = 0; i + 1 < f.columns.size(); ++i)
        if (ax <= f.columns[i + 1]) {
            // For the hills at x 735 the neighbours are 620 and 850, so u is 0.5 and the rise,
            // before roughness, is halfway between 40 and 130, that is 85.
            float u = (ax - f.columns[i]) / (f.columns[i + 1] - f.columns[i]);
            float a = ColumnHeight(layout, f, i, z, x), b = ColumnHeight(layout, f, i + 1, z, x);
            return a + (b - a) * u;
        }
    return ColumnHeight(layout, f, f.columns.size() - 1, z, x);
}

// Both sides go into one mesh, laid out as a grid of TerrainRows by the shape's columns.
MeshPtr BuildFlankMesh(const TrackLayout& layout, float z0, float z1, const PlanetLook& look)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Flanks";
    const FlankShape& f = ShapeOf(look.flanks);
    std::vector<float> zs = TerrainRows(layout, z0, z1);
    Vector3 origin = PieceOrigin(layout, z0);
    std::vector<float> right(f.columns.begin(), f.columns.end());
    std::vector<float> left;
    // Negated and reversed, so that the x values ascend on the left as they do on the right, here
    // from the far edge in to the track.
    for (auto it = f.columns.rbegin(); it != f.columns.rend(); ++it)
        left.push_back(-*it);
    // Index of the outermost strip: five columns make four strips, numbered 0 to 3.
    const int last = static_cast<int>(f.columns.size()) - 2;
    for (const auto* xs : {&left, &right}) {
        bool isLeft = xs == &left;
        HeightFn height = [&](float x, float z, int column) {
            // On the left the grid counts from the far edge, so column 0 maps to the shape's last
            // column. This counts lines of vertices, hence last + 1, while the colour function
            // below counts the strips between them and uses last.
            size_t i = static_cast<size_t>(isLeft ? last + 1 - column : column);
            return ColumnHeight(layout, f, i, z, x);
        };
        ColorFn color = [&](int column, float zMid, int half) {
            int outward = isLeft ? last - column : column; // 0 next to the track
            float t = last > 0 ? static_cast<float>(outward) / static_cast<float>(last) : 0.0f;
            Color base = Color::Lerp(look.ground.flank, look.ground.flankHigh, t);
            if (look.flanks == FlankStyle::Craters && outward == 1)
                base = look.propC; // the lava channel beside the track
            if (look.flanks == FlankStyle::Sea && outward == last)
                base = look.ground.berm; // far islands
            if (look.flanks == FlankStyle::Mountains && outward == last)
                base = Color::Lerp(base, Color::FromRGB(0xF4F7FB), 0.7f); // snow on the peaks
            // Shades each facet by 0.9 to 1.06. Doubling z and adding half tells the two halves of
            // a cell apart, and the offset for the left side keeps it from mirroring the right.
            float n = Hash01(static_cast<int>(std::floor(zMid)) * 2 + half + (isLeft ? 7919 : 0), column);
            return Shade(base, 0.9f + 0.16f * n);
        };
        AddFacetGrid(*mesh, *xs, zs, origin, height, color);
    }
    mesh->RecalculateBounds();
    return mesh;
}

// Decides where props go and returns chunks whose meshes are still empty; FillSceneryChunk has to
// be called on each before it shows anything. A cell with no props yields no chunk.
std::vector<SceneryChunk> BuildSceneryChunks(const TrackLayout& layout, float z0, float z1, const PlanetLook& look)
{
    const auto shared = std::make_shared<const Protos>(MakeProtos(look));
    const Protos& protos = *shared;
    const Vector3 origin = PieceOrigin(layout, z0);
    const float markerX = kLaneHalfWidth + kLaneEdge + 6.0f;
    // What lines the lane is seen as far as the fog lets anything be seen, or nearly.
    const float besideReach = std::min(kBesideDistance, look.fogEnd);
    // Where riders fly over the piece, as fast as they may come.
    std::vector<std::pair<float, float>> airborne;
    // Jumps up to 2000 before the piece count as well, since a flight begun there can still pass
    // over or land in it.
    for (const Jump& j : layout.jumps)
        if (j.lipZ > z0 - 2000.0f && j.lipZ < z1)
            airborne.emplace_back(j.rampZ, layout.FlightFrom(j, j.speed).touchdownZ + 80.0f);
    std::vector<SceneryChunk> chunks;
    // Far enough back that the first clear place qualifies. It lives outside the chunk loop, so
    // the spacing also holds across chunk borders.
    float lastBunting = -1e9f;
    // The margin of 1 stops rounding from adding a last chunk with next to no length.
    for (float c0 = z0; c0 < z1 - 1.0f; c0 += kChunkLength) {
        float c1 = std::min(z1, c0 + kChunkLength);
        // Five cells: the small things on and beside the lane, seen only near; the props either side of
        // it, seen farther; the berms and flanks beyond, seen to the fog. The sides are out of the narrow
        // portrait view until far ahead.
        std::array<std::vector<Placement>, 5> cells;
        // Cells are numbered from left to right: 0 left flank, 1 left of the lane, 2 the small
        // detail, 3 right of the lane, 4 right flank. The cull distances at the end rely on this
        // order.
        auto cellAt = [&](float x) -> std::vector<Placement>& {
            const size_t side = x < 0 ? 0 : 1;
            return std::abs(x) <= layout.bermStart ? cells[side ? 3 : 1] : cells[side ? 4 : 0];
        };
        std::vector<Placement>& detail = cells[2];
        // Pennants over the lane now and then, where no flight passes and no gate stands.
        for (float z = std::ceil(c0 / kBuntingStep) * kBuntingStep; z < c1; z += kBuntingStep)
            if (z - lastBunting >= kBuntingSpacing && ClearOverhead(layout, airborne, z)) {
                lastBunting = z;
                // Put with the props beside the lane rather than the detail, so it is seen from
                // their longer distance.
                cells[3].push_back({&protos.bunting, Vector3(0, layout.HeightAt(z), z) - origin, 0.0f, 1.0f});
            }
        // Posts along both edges of the lane, close enough together to stream past.
        int post = static_cast<int>(std::ceil(c0 / protos.markerSpacing));
        for (float z = static_cast<float>(post) * protos.markerSpacing; z < c1; z += protos.markerSpacing, ++post)
            for (int side = -1; side <= 1; side += 2) {
                float x = static_cast<float>(side) * markerX;
                const Mesh& kind = protos.markers[static_cast<size_t>(look.props == PropStyle::IceSpikes ? (side + 1) / 2 : post % 2)];
                detail.push_back({&kind, Vector3(x, layout.SurfaceHeight(x, z), z) - origin, 0.0f, 1.0f});
            }
        // The planet's own props just beyond the posts, smaller than out on the flanks.
        const float nearSpacing = protos.tallSpacing;
        // Rows lie on multiples of the spacing, and a row belongs to the chunk with c0 <= z < c1,
        // so neighbouring chunks neither repeat nor drop one. The other rows below work the same
        // way.
        for (float z = std::ceil(c0 / nearSpacing) * nearSpacing; z < c1; z += nearSpacing) {
            int zi = static_cast<int>(z);
            for (int side = -1; side <= 1; side += 2) {
                // The shift would carry a row near the end into the next chunk, so it is held half
                // a unit short of c1.
                float zz = std::min(z + nearSpacing * 0.6f * Hash01(zi, side + 61), c1 - 0.5f);
                float x = static_cast<float>(side) * (markerX + 22.0f + 90.0f * Hash01(zi, side + 63));
                // The hash is stretched over the list: with three kinds, 0.7 gives 2.1 and so kind
                // 2. The modulo covers a hash of exactly 1, which would otherwise index past the
                // end.
                size_t kind = static_cast<size_t>(Hash01(zi, side + 65) * static_cast<float>(protos.tall.size())) % protos.tall.size();
                // Sunk by 1 so that a base on sloping ground doesn't show a gap; the rows farther
                // out go deeper.
                Vector3 at(x, layout.SurfaceHeight(x, zz) - 1.0f, zz);
                cellAt(x).push_back({&protos.tall[kind], at - origin, 360.0f * Hash01(zi, side + 67), 0.5f + 0.35f * Hash01(zi, side + 69)});
            }
        }
        // Tall props: a row along each edge of the track, near enough to stream past, and more on the flanks.
        for (float z = std::ceil(c0 / protos.tallSpacing) * protos.tallSpacing; z < c1; z += protos.tallSpacing) {
            int zi = static_cast<int>(z);
            for (int side = -1; side <= 1; side += 2) {
                float jitter = protos.tallSpacing * 0.6f * Hash01(zi, side + 3);
                float zz = std::min(z + jitter, c1 - 0.5f);
                // From 432 to 502, so it straddles the track's edge: a hash of 0.5 gives 467, on
                // the berm's side of 487.5, and 0.9 gives 495, on the flank. FlankHeight handles
                // both.
                float x = static_cast<float>(side) * (432.0f + 70.0f * Hash01(zi, side + 5));
                size_t kind = static_cast<size_t>(Hash01(zi, side + 7) * static_cast<float>(protos.tall.size())) % protos.tall.size();
                Vector3 at(x, FlankHeight(layout, x, zz, look.flanks) - 1.5f, zz);
                // The Sea flank falls 44 within its first 17.5, which would drop a prop at the
                // edge far below the berm, so the height comes from the track's surface instead.
                if (look.flanks == FlankStyle::Sea)
                    at.y = layout.SurfaceHeight(x, zz) - 1.5f;
                cellAt(x).push_back({&protos.tall[kind], at - origin, 360.0f * Hash01(zi, side + 9), 0.75f + 0.5f * Hash01(zi, side + 11)});
                // A second, sparser line farther out.
                if (Hash01(zi, side + 13) < 0.35f && look.flanks != FlankStyle::Sea) {
                    // About a third of the rows get one, between 560 and 1260 out. Sea is left out
                    // because its land there lies some 46 below the berm.
                    float fx = static_cast<float>(side) * (560.0f + 700.0f * Hash01(zi, side + 15));
                    Vector3 far(fx, FlankHeight(layout, fx, zz, look.flanks) - 2.0f, zz);
                    // The next kind in the list, wrapping round, so it differs from its nearer
                    // neighbour wherever there is more than one kind.
                    size_t k2 = (kind + 1) % protos.tall.size();
                    cellAt(fx).push_back({&protos.tall[k2], far - origin, 360.0f * Hash01(zi, side + 17), 0.9f + 0.8f * Hash01(zi, side + 19)});
                }
            }
        }
        // Small things across the lane, the ground rushing under the wheels, and the land's own beside it.
        for (float z = std::ceil(c0 / protos.groundSpacing) * protos.groundSpacing; z < c1; z += protos.groundSpacing) {
            int zi = static_cast<int>(z);
            const bool neon = look.props == PropStyle::Neon;
            for (int k = 0; k < (neon ? 3 : 5); ++k) {
                // Neon dashes keep to lanes; everything else lies where it fell.
                float x = neon ? -125.0f + 125.0f * static_cast<float>(k) : (kLaneHalfWidth - 12.0f) * (2.0f * Hash01(zi, 21 + k) - 1.0f);
                float zz = std::min(z + protos.groundSpacing * Hash01(zi, 31 + k), c1 - 0.5f);
                const ProfileSegment* s = layout.SegmentAt(zz);
                // Judged at the shifted zz, not at the row's z, as the shift can carry a piece
                // from plain ground onto a ramp or a gap.
                if (!s || (s->kind != ProfileSegment::Kind::Run && s->kind != ProfileSegment::Kind::Flat))
                    continue;
                // Runs through the kinds by k. With neon's two kinds the outer lanes get the first
                // colour and the middle one the second.
                size_t kind = static_cast<size_t>(k) % protos.ground.size();
                Vector3 at(x, layout.SurfaceHeight(x, zz), zz);
                detail.push_back({&protos.ground[kind], at - origin, neon ? 0.0f : 360.0f * Hash01(zi, 41 + k),
                                  protos.groundScale * (0.8f + 0.5f * Hash01(zi, 51 + k))});
            }
            if (protos.verge.empty())
                continue;
            for (int side = -1; side <= 1; side += 2) {
                // Between the posts and the berm, with 4 to spare at both: a hash of 0 gives
                // markerX + 4, and 1 gives bermStart - 4.
                float x = static_cast<float>(side) * (markerX + 4.0f + (layout.bermStart - markerX - 8.0f) * Hash01(zi, 71 + side));
                float zz = std::min(z + protos.groundSpacing * Hash01(zi, 73 + side), c1 - 0.5f);
                size_t kind = static_cast<size_t>(Hash01(zi, 75 + side) * static_cast<float>(protos.verge.size())) % protos.verge.size();
                Vector3 at(x, layout.SurfaceHeight(x, zz), zz);
                detail.push_back({&protos.verge[kind], at - origin, neon ? 0.0f : 360.0f * Hash01(zi, 77 + side),
                                  neon ? 1.0f : 1.4f * (0.8f + 0.5f * Hash01(zi, 79 + side))});
            }
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].empty())
                continue;
            // The detail goes first, the props beside the lane later. The flank cells get 0, which
            // stands for no distance limit of their own.
            const float cull = i == 2 ? kGroundDetailDistance : (i == 1 || i == 3) ? besideReach : 0.0f;
            // The chunk's extent is stored relative to the piece's start. The placements are moved
            // out of the cell, and each chunk takes its own share in the prototypes.
            SceneryChunk chunk{std::make_shared<Mesh>(), cull, c0 - z0, c1 - z0,
                               std::make_shared<SceneryProps>(SceneryProps{shared, std::move(cells[i]), false})};
            chunk.mesh->name = "Scenery";
            chunks.push_back(std::move(chunk));
        }
    }
    return chunks;
}

// Returns true only when this call filled the mesh; a chunk without a waiting list, or one already
// filled, gives false, so repeated calls add nothing twice.
bool FillSceneryChunk(const SceneryChunk& chunk)
{
    if (!chunk.waiting || chunk.waiting->stamped)
        return false;
    SceneryProps& waiting = *chunk.waiting;
    // Has to come before the release below, because the placements point into the prototypes.
    StampAll(*chunk.mesh, waiting.props);
    chunk.mesh->RecalculateBounds();
    chunk.mesh->MarkChanged();
    waiting.stamped = true;
    // Swapping with an empty vector gives the memory back at once, where clear would keep the
    // capacity.
    std::vector<Placement>().swap(waiting.props);
    // Gives up this chunk's share; the prototypes are freed when the last waiting chunk does the
    // same.
    waiting.protos.reset();
    return true;
}

} // namespace content
