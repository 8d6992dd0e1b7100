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
constexpr std::array<float, 4> kFlankColumns = {487.5f, 620.0f, 850.0f, 1200.0f};
constexpr std::array<float, 4> kFlankRise = {0.0f, 40.0f, 130.0f, 300.0f};

// Stable per-place noise in 0..1, so a piece looks the same wherever it is cut.
float Hash01(int a, int b)
{
    std::uint32_t h = static_cast<std::uint32_t>(a) * 0x9E3779B1u ^ (static_cast<std::uint32_t>(b) + 0x7F4A7C15u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

Color Shade(const Color& c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return Vector3::Cross(b - a, c - a).normalized();
}

void AddFlatTriangle(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Color& color)
{
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    Vector3 n = FaceNormal(a, b, c);
    for (const Vector3* p : {&a, &b, &c}) {
        m.vertices.push_back(*p);
        m.normals.push_back(n);
        m.colors.push_back(color);
    }
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
}

using HeightFn = std::function<float(float x, float z, int column)>;
using ColorFn = std::function<Color(int column, float zMid, int half)>;

// A grid over columns xs (increasing) and rows zs (increasing), facing up, one colour per face.
void AddFlatGrid(Mesh& m, const std::vector<float>& xs, const std::vector<float>& zs, const Vector3& origin,
                 const HeightFn& height, const ColorFn& color)
{
    for (size_t r = 0; r + 1 < zs.size(); ++r) {
        float zMid = 0.5f * (zs[r] + zs[r + 1]);
        for (size_t c = 0; c + 1 < xs.size(); ++c) {
            auto corner = [&](size_t ci, size_t ri) {
                return Vector3(xs[ci], height(xs[ci], zs[ri], static_cast<int>(ci)), zs[ri]) - origin;
            };
            Vector3 p00 = corner(c, r), p10 = corner(c + 1, r), p11 = corner(c + 1, r + 1), p01 = corner(c, r + 1);
            AddFlatTriangle(m, p00, p01, p11, color(static_cast<int>(c), zMid, 0));
            AddFlatTriangle(m, p00, p11, p10, color(static_cast<int>(c), zMid, 1));
        }
    }
}

// The same grid with shared corners, for the physics.
void AddSharedGrid(Mesh& m, const std::vector<float>& xs, const std::vector<float>& zs, const Vector3& origin,
                   const HeightFn& height)
{
    auto cols = static_cast<std::uint32_t>(xs.size());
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

Vector3 PieceOrigin(const TrackLayout& layout, float z0) { return {0.0f, layout.HeightAt(z0), z0}; }

float SmoothedHeight(const TrackLayout& layout, float z, float window)
{
    return (layout.HeightAt(z - window) + layout.HeightAt(z) + layout.HeightAt(z + window)) / 3.0f;
}

} // namespace

TerrainColors GreenTerrainColors()
{
    return {Color::FromRGB(0x6DBE45), Color::FromRGB(0xD9A35A), Color::FromRGB(0x8A5A32),
            Color::FromRGB(0x86CF56), Color::FromRGB(0x9BD66A), Color::FromRGB(0x4E9A3A),
            Color::FromRGB(0x3F8A3C), Color::FromRGB(0x2F6E3A)};
}

TerrainColors GreenStartEndColors()
{
    return {Color::FromRGB(0xA6D85B), Color::FromRGB(0xE0B062), Color::FromRGB(0x8A5A32),
            Color::FromRGB(0xB4E06A), Color::FromRGB(0xE8E2C8), Color::FromRGB(0x5FA63E),
            Color::FromRGB(0x3F8A3C), Color::FromRGB(0x2F6E3A)};
}

const std::vector<float>& TerrainColumns()
{
    static const std::vector<float> columns = {-487.5f, -455.0f, -420.0f, -315.0f, -210.0f, -105.0f, 0.0f,
                                               105.0f,  210.0f,  315.0f,  420.0f,  455.0f,  487.5f};
    return columns;
}

std::vector<float> TerrainRows(const TrackLayout& layout, float z0, float z1)
{
    std::vector<float> bends = {z0};
    for (const auto& s : layout.segments)
        if (s.z1 > z0 + 0.01f && s.z1 < z1 - 0.01f)
            bends.push_back(s.z1);
    bends.push_back(z1);
    std::vector<float> rows;
    for (size_t i = 0; i + 1 < bends.size(); ++i) {
        float a = bends[i], b = bends[i + 1];
        int parts = std::max(1, static_cast<int>(std::ceil((b - a) / kMaxRowGap)));
        for (int p = 0; p < parts; ++p)
            rows.push_back(a + (b - a) * static_cast<float>(p) / static_cast<float>(parts));
    }
    rows.push_back(z1);
    return rows;
}

TerrainMeshes BuildTerrainMeshes(const TrackLayout& layout, float z0, float z1, const TerrainColors& colors)
{
    const auto& xs = TerrainColumns();
    std::vector<float> zs = TerrainRows(layout, z0, z1);
    Vector3 origin = PieceOrigin(layout, z0);
    HeightFn height = [&](float x, float z, int) { return layout.SurfaceHeight(x, z); };
    ColorFn color = [&](int column, float zMid, int half) {
        float xMid = 0.5f * (xs[static_cast<size_t>(column)] + xs[static_cast<size_t>(column) + 1]);
        const ProfileSegment* s = layout.SegmentAt(zMid);
        Color base = colors.run;
        switch (s ? s->kind : ProfileSegment::Kind::Run) {
        case ProfileSegment::Kind::Run: base = colors.run; break;
        case ProfileSegment::Kind::Ramp: base = colors.ramp; break;
        case ProfileSegment::Kind::Lip: base = colors.lip; break;
        case ProfileSegment::Kind::Landing: base = colors.landing; break;
        case ProfileSegment::Kind::Flat: base = colors.flat; break;
        }
        if (std::abs(xMid) > layout.bermStart)
            base = colors.berm;
        float n = Hash01(static_cast<int>(std::floor(zMid)), column * 2 + half);
        return Shade(base, 0.92f + 0.14f * n - 0.04f * static_cast<float>(half));
    };

    TerrainMeshes out;
    out.visual = std::make_shared<Mesh>();
    out.visual->name = "TerrainVisual";
    AddFlatGrid(*out.visual, xs, zs, origin, height, color);
    out.visual->RecalculateBounds();
    out.collision = std::make_shared<Mesh>();
    out.collision->name = "TerrainCollision";
    AddSharedGrid(*out.collision, xs, zs, origin, height);
    out.collision->RecalculateBounds();
    return out;
}

float FlankHeight(const TrackLayout& layout, float x, float z)
{
    float ax = std::abs(x);
    if (ax <= layout.halfWidth)
        return layout.SurfaceHeight(x, z);
    auto at = [&](size_t i) {
        if (i == 0)
            return layout.HeightAt(z) + layout.bermHeight;
        return SmoothedHeight(layout, z, 60.0f * static_cast<float>(i)) + layout.bermHeight + kFlankRise[i];
    };
    for (size_t i = 0; i + 1 < kFlankColumns.size(); ++i)
        if (ax <= kFlankColumns[i + 1]) {
            float u = (ax - kFlankColumns[i]) / (kFlankColumns[i + 1] - kFlankColumns[i]);
            return at(i) + (at(i + 1) - at(i)) * u;
        }
    return at(kFlankColumns.size() - 1);
}

MeshPtr BuildFlankMesh(const TrackLayout& layout, float z0, float z1, const TerrainColors& colors)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Flanks";
    std::vector<float> zs = TerrainRows(layout, z0, z1);
    Vector3 origin = PieceOrigin(layout, z0);
    std::vector<float> right(kFlankColumns.begin(), kFlankColumns.end());
    std::vector<float> left;
    for (auto it = kFlankColumns.rbegin(); it != kFlankColumns.rend(); ++it)
        left.push_back(-*it);
    HeightFn height = [&](float x, float z, int) { return FlankHeight(layout, x, z); };
    for (const auto* xs : {&left, &right}) {
        bool isLeft = xs == &left;
        ColorFn color = [&](int column, float zMid, int half) {
            int outward = isLeft ? 2 - column : column; // 0 next to the track
            Color base = Color::Lerp(colors.flank, colors.flankHigh, static_cast<float>(outward) / 2.0f);
            float n = Hash01(static_cast<int>(std::floor(zMid)) + (isLeft ? 7919 : 0), column * 2 + half);
            return Shade(base, 0.9f + 0.16f * n);
        };
        AddFlatGrid(*mesh, *xs, zs, origin, height, color);
    }
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr BuildSceneryMesh(const TrackLayout& layout, float z0, float z1)
{
    using engine::MeshBuilder;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Scenery";
    Vector3 origin = PieceOrigin(layout, z0);
    const Color trunk = Color::FromRGB(0x7A4E2D);
    const std::array<Color, 3> leaves = {Color::FromRGB(0x2E7D32), Color::FromRGB(0x388E3C),
                                         Color::FromRGB(0x1B5E20)};
    const Color rock = Color::FromRGB(0x9E9E9E);

    auto tree = [&](const Vector3& at, float size, int variant) {
        variant = ((variant % 3) + 3) % 3; // the first tree on the left gets -1
        auto t = MeshBuilder::Cylinder(2.5f * size, 14.0f * size, 5, trunk);
        mesh->Append(*t, at + Vector3(0, 7.0f * size - 2.0f, 0));
        auto low = MeshBuilder::Cone(14.0f * size, 26.0f * size, 6, leaves[static_cast<size_t>(variant)]);
        mesh->Append(*low, at + Vector3(0, 24.0f * size, 0));
        auto high = MeshBuilder::Cone(10.0f * size, 20.0f * size, 6, leaves[static_cast<size_t>((variant + 1) % 3)]);
        mesh->Append(*high, at + Vector3(0, 38.0f * size, 0));
    };
    auto boulder = [&](const Vector3& at, float size, float yaw) {
        auto r = MeshBuilder::Sphere(1.0f, 6, 4, rock);
        MeshBuilder::Transform(*r, {}, {0, yaw, 0}, {10.0f * size, 6.0f * size, 8.0f * size});
        mesh->Append(*r, at + Vector3(0, 1.5f * size, 0));
    };

    for (float z = std::ceil(z0 / 170.0f) * 170.0f; z < z1 - 20.0f; z += 170.0f) {
        int zi = static_cast<int>(z);
        for (int side = -1; side <= 1; side += 2) {
            float pick = Hash01(zi, side + 11);
            if (pick < 0.45f) {
                float x = static_cast<float>(side) * (520.0f + 320.0f * Hash01(zi, side + 23));
                float zz = z + 60.0f * Hash01(zi, side + 31);
                if (zz >= z1 - 5.0f)
                    continue;
                Vector3 at(x, FlankHeight(layout, x, zz) - 3.0f, zz);
                tree(at - origin, 0.8f + 0.6f * Hash01(zi, side + 41), zi / 170 + side);
            } else if (pick > 0.9f) {
                float x = static_cast<float>(side) * (462.0f + 20.0f * Hash01(zi, side + 53));
                Vector3 at(x, layout.SurfaceHeight(x, z) - 2.0f, z);
                boulder(at - origin, 0.8f + 0.8f * Hash01(zi, side + 61), 90.0f * Hash01(zi, side + 71));
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr BuildPlacerMesh(const TrackLayout& layout, float z0, float z1)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "ObstacleSpots";
    Vector3 origin = PieceOrigin(layout, z0);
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
        for (float z = s.z0 + 60.0f; z <= s.z1 - 60.0f; z += 90.0f, ++row) {
            if (z < z0 || z >= z1 || nearStageMark(z))
                continue;
            float shift = (row % 2) ? 75.0f : 0.0f;
            for (float x = -300.0f; x <= 300.0f; x += 150.0f) {
                mesh->vertices.push_back(layout.PointAt(x + shift, z) - origin);
                mesh->normals.push_back(Vector3(0, 1, -s.grade()).normalized());
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace content
