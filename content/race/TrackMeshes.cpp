/*
 * Builds the ground of a stretch of track as two meshes over the same rows, one drawn with flat
 * coloured faces and one with shared corners for the physics, plus a set of points where obstacles
 * may stand. Rows come from the bends of the layout's profile, columns from fixed x positions and
 * heights from the layout. Vertices are stored relative to the centre line at the stretch's start.
 * Variation comes from a hash of row, column or position, so the same input gives the same mesh.
 */
#include "content/race/TrackMeshes.h"

#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace content {

using engine::Color;
using engine::Mesh;
using engine::MeshPtr;
using engine::Vector3;

namespace {

constexpr float kMaxRowGap = 120.0f;

// Corner order decides the side: (p00, p01, p11) runs first along +z and then towards +x, which
// gives a normal pointing up. Swapping two corners turns the face over.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return Vector3::Cross(b - a, c - a).normalized();
}

void AddFlatTriangle(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Color& color)
{
    // Read before the pushes, so that the three indices name the corners added below.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    Vector3 n = FaceNormal(a, b, c);
    for (const Vector3* p : {&a, &b, &c}) {
        m.vertices.push_back(*p);
        m.normals.push_back(n);
        m.colors.push_back(color);
    }
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
}

// The same grid with shared corners, for the physics.
void AddSharedGrid(Mesh& m, const std::vector<float>& xs, const std::vector<float>& zs, const Vector3& origin,
                   const HeightFn& height)
{
    // Indices count from zero, so the mesh has to arrive empty. Both lists need at least one
    // entry, since the unsigned size minus one in the reserve would wrap.
    auto cols = static_cast<std::uint32_t>(xs.size());
    m.vertices.reserve(zs.size() * xs.size());
    m.triangles.reserve((zs.size() - 1) * (xs.size() - 1) * 6);
    for (float z : zs)
        for (size_t c = 0; c < xs.size(); ++c)
            m.vertices.push_back(Vector3(xs[c], height(xs[c], z, static_cast<int>(c)), z) - origin);
    for (std::uint32_t r = 0; r + 1 < zs.size(); ++r)
        for (std::uint32_t c = 0; c + 1 < cols; ++c) {
            std::uint32_t i00 = r * cols + c, i10 = i00 + 1, i01 = i00 + cols, i11 = i01 + 1;
            m.triangles.insert(m.triangles.end(), {i00, i01, i11, i00, i11, i10});
        }
    m.RecalculateNormals();
}

} // namespace

// BuildPiece works out the same point for its objects, so a change here has to be made there too
// or they shift against the ground.
Vector3 PieceOrigin(const TrackLayout& layout, float z0) { return {0.0f, layout.HeightAt(z0), z0}; }

float SmoothedHeight(const TrackLayout& layout, float z, float window)
{
    return (layout.HeightAt(z - window) + layout.HeightAt(z) + layout.HeightAt(z + window)) / 3.0f;
}

float Hash01(int a, int b)
{
    std::uint32_t h = static_cast<std::uint32_t>(a) * 0x9E3779B1u ^ (static_cast<std::uint32_t>(b) + 0x7F4A7C15u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The low 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

Color Shade(const Color& c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

void AddFacetGrid(Mesh& m, const std::vector<float>& xs, const std::vector<float>& zs, const Vector3& origin,
                  const HeightFn& height, const ColorFn& color, const WanderFn& wander)
{
    // Corners first, so a wandering corner is shared by the four faces around it.
    const size_t cols = xs.size();
    std::vector<Vector3> corners(cols * zs.size());
    for (size_t r = 0; r < zs.size(); ++r)
        for (size_t c = 0; c < cols; ++c) {
            // The height is taken at the moved x, so a wandering corner slides along the surface
            // and doesn't leave it.
            float x = xs[c] + (wander ? wander(static_cast<int>(c), static_cast<int>(r)) : 0.0f);
            corners[r * cols + c] = Vector3(x, height(x, zs[r], static_cast<int>(c)), zs[r]) - origin;
        }
    // Every array sized once: grown face by face they would keep up to half their room unused.
    const size_t added = (zs.size() - 1) * (cols - 1) * 6;
    m.vertices.reserve(m.vertices.size() + added);
    m.normals.reserve(m.normals.size() + added);
    m.colors.reserve(m.colors.size() + added);
    m.triangles.reserve(m.triangles.size() + added);
    for (size_t r = 0; r + 1 < zs.size(); ++r) {
        float zMid = 0.5f * (zs[r] + zs[r + 1]);
        for (size_t c = 0; c + 1 < cols; ++c) {
            const Vector3& p00 = corners[r * cols + c];
            const Vector3& p10 = corners[r * cols + c + 1];
            const Vector3& p01 = corners[(r + 1) * cols + c];
            const Vector3& p11 = corners[(r + 1) * cols + c + 1];
            // The diagonal flips like a chequerboard, so no edge runs straight down the track.
            if ((r + c) % 2 == 0) {
                AddFlatTriangle(m, p00, p01, p11, color(static_cast<int>(c), zMid, 0));
                AddFlatTriangle(m, p00, p11, p10, color(static_cast<int>(c), zMid, 1));
            } else {
                AddFlatTriangle(m, p00, p01, p10, color(static_cast<int>(c), zMid, 0));
                AddFlatTriangle(m, p01, p11, p10, color(static_cast<int>(c), zMid, 1));
            }
        }
    }
}

TerrainColors GreenTerrainColors()
{
    // Filled by position: run, ramp, lip, landing, flat, berm, flank, flankHigh, track, edge.
    // Reordering the struct's fields would swap colours without an error.
    return {Color::FromRGB(0x6DBE45), Color::FromRGB(0xD9A35A), Color::FromRGB(0x8A5A32),
            Color::FromRGB(0x86CF56), Color::FromRGB(0x9BD66A), Color::FromRGB(0x4E9A3A),
            Color::FromRGB(0x3F8A3C), Color::FromRGB(0x2F6E3A), Color::FromRGB(0xB98F5C),
            Color::FromRGB(0xFFFFFF)};
}

TerrainColors GreenStartEndColors()
{
    return {Color::FromRGB(0xA6D85B), Color::FromRGB(0xE0B062), Color::FromRGB(0x8A5A32),
            Color::FromRGB(0xB4E06A), Color::FromRGB(0xE8E2C8), Color::FromRGB(0x5FA63E),
            Color::FromRGB(0x3F8A3C), Color::FromRGB(0x2F6E3A), Color::FromRGB(0xCBA271),
            Color::FromRGB(0xFFFFFF)};
}

const std::vector<float>& TerrainColumns()
{
    static const std::vector<float> columns = {-487.5f, -455.0f, -420.0f, -315.0f, -210.0f, -105.0f, 0.0f,
                                               105.0f,  210.0f,  315.0f,  420.0f,  455.0f,  487.5f};
    return columns;
}

const std::vector<float>& DrawnTerrainColumns()
{
    // These come to 190 and 205, with 32 below. The columns stay increasing only while c < a < b <
    // 420.
    constexpr float a = kLaneHalfWidth, b = kLaneHalfWidth + kLaneEdge;
    constexpr float c = kRacingLine;
    static const std::vector<float> columns = {-487.5f, -455.0f, -420.0f, -b, -a, -c, 0.0f,
                                               c,       a,       b,       420.0f, 455.0f, 487.5f};
    return columns;
}

std::vector<float> TerrainRows(const TrackLayout& layout, float z0, float z1)
{
    // Relies on layout.segments running in increasing z, since bends are used in the order found.
    // Ends within 0.01 of z0 or z1 are dropped, because they would add a sliver beside the end
    // rows.
    std::vector<float> bends = {z0};
    for (const auto& s : layout.segments)
        if (s.z1 > z0 + 0.01f && s.z1 < z1 - 0.01f)
            bends.push_back(s.z1);
    bends.push_back(z1);
    std::vector<float> rows;
    for (size_t i = 0; i + 1 < bends.size(); ++i) {
        float a = bends[i], b = bends[i + 1];
        // A stretch of 300 gives ceil(2.5) = 3 parts, with rows at 0, 100 and 200 from its start.
        // Its end is left to the next stretch or to the last push below. At least one part keeps
        // the division valid when a stretch has no length.
        int parts = std::max(1, static_cast<int>(std::ceil((b - a) / kMaxRowGap)));
        for (int p = 0; p < parts; ++p)
            rows.push_back(a + (b - a) * static_cast<float>(p) / static_cast<float>(parts));
    }
    rows.push_back(z1);
    return rows;
}

TerrainMeshes BuildTerrainMeshes(const TrackLayout& layout, float z0, float z1, const TerrainColors& colors,
                                 const TerrainStyle& style)
{
    const auto& xs = DrawnTerrainColumns();
    std::vector<float> zs = TerrainRows(layout, z0, z1);
    Vector3 origin = PieceOrigin(layout, z0);
    HeightFn height = [&](float x, float z, int) { return layout.SurfaceHeight(x, z); };
    // Corners inside the lane and inside the land beside it wander across the track a little, row by
    // row: the surface stays exactly the physics surface, but the facets no longer line up into seams.
    // The lane's edges stay straight.
    WanderFn wander = [&](int column, int row) {
        float x = xs[static_cast<size_t>(column)];
        float ax = std::abs(x);
        // Fixed columns return before their neighbours are read. The berm test also has to catch
        // the first and last column, where column - 1 or column + 1 would leave the list.
        if (ax >= layout.bermStart - 1.0f || std::abs(ax - kLaneHalfWidth) < 1.0f ||
            std::abs(ax - kLaneHalfWidth - kLaneEdge) < 1.0f || std::abs(ax - kRacingLine) < 1.0f)
            return 0.0f;
        // Under half the gap to the nearer neighbour, so two columns can't cross. The centre
        // column has neighbours 32 away and moves by up to 10.24.
        float room = 0.32f * std::min(std::abs(xs[static_cast<size_t>(column) + 1] - x),
                                      std::abs(x - xs[static_cast<size_t>(column) - 1]));
        return room * (2.0f * Hash01(row * 31 + 7, column) - 1.0f);
    };
    ColorFn color = [&](int column, float zMid, int half) {
        // Uses the columns as listed, without their wander, so a face keeps its role: the quad
        // from -205 to -190 has its middle at 197.5 and counts as edge, the one from -32 to 0 at
        // 16 as the worn strip.
        float xMid = 0.5f * (xs[static_cast<size_t>(column)] + xs[static_cast<size_t>(column) + 1]);
        float ax = std::abs(xMid);
        const ProfileSegment* s = layout.SegmentAt(zMid);
        const auto kind = s ? s->kind : ProfileSegment::Kind::Run;
        const bool lane = ax < kLaneHalfWidth, edge = !lane && ax < kLaneHalfWidth + kLaneEdge;
        // The line the riders wear down the middle, a shade darker.
        const Color track = ax < kRacingLine ? Shade(colors.track, 0.86f) : colors.track;
        Color base = colors.run;
        switch (kind) {
        case ProfileSegment::Kind::Run: base = lane ? track : colors.run; break;
        case ProfileSegment::Kind::Ramp: base = lane ? colors.ramp : Color::Lerp(colors.run, colors.ramp, 0.45f); break;
        case ProfileSegment::Kind::Lip: base = colors.lip; break;
        case ProfileSegment::Kind::Landing: base = lane ? Shade(track, 1.07f) : colors.landing; break;
        case ProfileSegment::Kind::Flat: base = lane ? colors.flat : colors.run; break;
        case ProfileSegment::Kind::Table:
            base = lane ? Color::Lerp(colors.ramp, colors.lip, 0.25f) : Color::Lerp(colors.run, colors.ramp, 0.45f);
            break;
        }
        // The last stretch of a ramp carries the bright edge, readable from far up the track.
        if (lane && kind == ProfileSegment::Kind::Ramp) {
            // Here s can't be null, because a missing segment became Run above. The sample lies
            // just past the ramp's end; a ramp followed by anything but a lip or table keeps its
            // plain colour.
            const ProfileSegment* next = layout.SegmentAt(s->z1 + 0.01f);
            if (next && next != s && (next->kind == ProfileSegment::Kind::Lip || next->kind == ProfileSegment::Kind::Table))
                base = Color::Lerp(base, style.lipEdge, 0.85f);
        }
        if (ax > layout.bermStart) {
            base = colors.berm;
        } else if (edge) {
            base = kind == ProfileSegment::Kind::Lip ? colors.lip : Color::Lerp(colors.edge, base, 0.15f);
        } else if (lane && kind == ProfileSegment::Kind::Run) {
            // Bands are counted from z = 0 and not from the piece, so the pattern runs on across a
            // joint: zMid 600 gives floor(2.5) = 2. The odd test also holds for negative bands,
            // where % gives -1.
            int band = static_cast<int>(std::floor(zMid / 240.0f));
            switch (style.pattern) {
            case GroundPattern::Facets: break;
            case GroundPattern::Ripples: base = Shade(base, band % 2 ? 0.95f : 1.03f); break;
            case GroundPattern::Cracks:
                // The hash leaves out the half and the row, so a crack covers both halves of a
                // quad and the other rows of its band.
                if (Hash01(band, column) > 0.8f)
                    base = Color::Lerp(base, colors.lip, 0.55f);
                break;
            case GroundPattern::Stripes: base = band % 2 ? Color::Lerp(base, colors.flat, 0.7f) : base; break;
            case GroundPattern::Checker: base = (band + column) % 2 ? Color::Lerp(base, colors.ramp, 0.18f) : base; break;
            case GroundPattern::Ice:
                if (Hash01(band, column + 5) > 0.7f)
                    base = Color::Lerp(base, colors.ramp, 0.35f);
                break;
            }
        }
        // Each face its own small shade, with no bias between the two halves of a quad; the lane's vary
        // more, so that it is seen to rush past.
        float n = Hash01(static_cast<int>(std::floor(zMid)) * 2 + half, column);
        return lane ? Shade(base, 0.9f + 0.18f * n) : Shade(base, 0.95f + 0.09f * n);
    };

    TerrainMeshes out;
    out.visual = std::make_shared<Mesh>();
    out.visual->name = "TerrainVisual";
    AddFacetGrid(*out.visual, xs, zs, origin, height, color, wander);
    out.visual->RecalculateBounds();
    out.collision = std::make_shared<Mesh>();
    out.collision->name = "TerrainCollision";
    AddSharedGrid(*out.collision, TerrainColumns(), zs, origin, height);
    out.collision->RecalculateBounds();
    return out;
}

MeshPtr BuildPlacerMesh(const TrackLayout& layout, float z0, float z1)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "ObstacleSpots";
    Vector3 origin = PieceOrigin(layout, z0);
    // One index reads both lists, so stageEndZ must be at least as long as stageStartZ. The margin
    // is 150 around a start and 80 around an end.
    auto nearStageMark = [&](float z) {
        for (size_t i = 0; i < layout.stageStartZ.size(); ++i)
            if (std::abs(z - layout.stageStartZ[i]) < 150.0f || std::abs(z - layout.stageEndZ[i]) < 80.0f)
                return true;
        return false;
    };
    int row = 0;
    for (const auto& s : layout.segments) {
        if (s.kind != ProfileSegment::Kind::Run || s.length() < 200.0f)
            continue;
        // Sparse: with one spot in nine taken, a rider meets an obstacle every few seconds.
        for (float z = s.z0 + 80.0f; z <= s.z1 - 80.0f; z += 260.0f, ++row) {
            // Rows are laid out from the segment's start and counted over the whole layout, also
            // when skipped, so spots and their shift don't depend on where the piece is cut. The
            // end is left out, so a spot right on a joint falls to the next piece.
            if (z < z0 || z >= z1 || nearStageMark(z))
                continue;
            // Even rows stand at x = -300, -40 and 220, odd ones at -150, 110 and 370.
            float shift = (row % 2) ? 110.0f : -40.0f;
            for (float x = -260.0f; x <= 260.0f; x += 260.0f) {
                mesh->vertices.push_back(layout.PointAt(x + shift, z) - origin);
                // The slope runs along (0, grade, 1), and this vector is at right angles to it.
                mesh->normals.push_back(Vector3(0, 1, -s.grade()).normalized());
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace content
