/*
 * Generates meshes by appending vertices and triangles to a Builder, whose Finish names the mesh
 * and refreshes its bounds. Flat-sided shapes go through Face, which duplicates corners for hard
 * edges and fixes the winding from an outward hint. Round shapes give Lathe a profile to spin
 * about y and close open ends with Disc. Grids share their vertices, so their normals are
 * recalculated once all triangles exist. SetColor and Transform edit a finished mesh in place and
 * mark it changed.
 */
#include "engine/render/MeshBuilder.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Builder {
    MeshPtr mesh = std::make_shared<Mesh>();

    // Pushes to all four arrays together so that one index addresses a vertex's position, normal,
    // uv and colour; adding to one alone would break the pairing.
    std::uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c)
    {
        mesh->vertices.push_back(p);
        mesh->normals.push_back(n);
        mesh->uv.push_back(uv);
        mesh->colors.push_back(c);
        return static_cast<std::uint32_t>(mesh->vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        const auto& v = mesh->vertices;
        // Compares positions rather than indices, since the vertices of a pole ring have different
        // indices but sit at the same place.
        if (v[a] == v[b] || v[b] == v[c] || v[a] == v[c])
            return; // a pole or an apex: no area
        mesh->triangles.insert(mesh->triangles.end(), {a, b, c});
    }
    // A flat polygon of its own vertices, turned so that its front faces along `outward`.
    void Face(std::vector<Vector3> points, const Vector3& outward, const Color& c)
    {
        if (points.size() < 3)
            return;
        Vector3 n{};
        // Summed cross products of the fan give a normal weighted by area, so one thin or
        // collinear corner does not spoil the direction.
        for (size_t i = 1; i + 1 < points.size(); ++i)
            n += Vector3::Cross(points[i] - points[0], points[i + 1] - points[0]);
        // Reversing the points and negating the normal go together, otherwise the lighting and the
        // visible side would disagree. Callers may therefore list points in either sense.
        if (Vector3::Dot(n, outward) < 0.0f) {
            std::reverse(points.begin(), points.end());
            n = -n;
        }
        n = n.normalized();
        // Corner uvs are dealt out after any reversal and only to quads: the first point gets the
        // top left, the third the bottom right.
        static const Vector2 corners[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        std::uint32_t first = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            Vector2 uv = points.size() == 4 ? corners[i] : Vector2{};
            std::uint32_t idx = Vertex(points[i], n, uv, c);
            if (i == 0)
                first = idx;
        }
        // A fan from the first point: a quad becomes 0,1,2 and 0,2,3. This fills the outline
        // properly only when the polygon is convex.
        for (std::uint32_t i = 1; i + 1 < points.size(); ++i)
            Triangle(first, first + i, first + i + 1);
    }
    MeshPtr Finish(const char* name)
    {
        mesh->name = name;
        mesh->RecalculateBounds();
        mesh->MarkChanged();
        return mesh;
    }
};

// A surface of revolution about y: profile points (radius, y) from bottom to top with their outward
// normals in the same (radius, y) plane.
void Lathe(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>& normals, int segments,
           const Color& color)
{
    // Below three segments the ring would enclose no volume. The normals list must be at least as
    // long as the profile, as both are read with the same index.
    segments = std::max(segments, 3);
    int rings = static_cast<int>(profile.size());
    // Vertices already in the builder shift the new indices, so Lathe can follow other parts in
    // the same mesh.
    auto base = static_cast<std::uint32_t>(b.mesh->vertices.size());
    for (int i = 0; i < rings; ++i) {
        // The inclusive end repeats the first column at the full turn, letting u reach 1 there
        // instead of running backwards across the last segment.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            float cs = std::cos(phi), sn = std::sin(phi);
            Vector3 p{profile[i].x * cs, profile[i].y, profile[i].x * sn};
            Vector3 n = Vector3{normals[i].x * cs, normals[i].y, normals[i].x * sn}.normalized();
            Vector2 uv{static_cast<float>(j) / static_cast<float>(segments),
                       rings > 1 ? static_cast<float>(i) / static_cast<float>(rings - 1) : 0.0f};
            b.Vertex(p, n, uv, color);
        }
    }
    // Each ring holds segments + 1 vertices: with 12 segments, ring 1 starts at base + 13.
    auto at = [&](int i, int j) { return base + static_cast<std::uint32_t>(i * (segments + 1) + j); };
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // Seen from outside, up is +y and increasing angle runs to the right.
            std::uint32_t tl = at(i + 1, j), tr = at(i + 1, j + 1), br = at(i, j + 1), bl = at(i, j);
            b.Triangle(tl, tr, br);
            b.Triangle(tl, br, bl);
        }
}

// Uses its own rim vertices with a vertical normal instead of sharing those of the side wall,
// which keeps the edge between them sharp.
void Disc(Builder& b, float radius, float y, bool up, int segments, const Color& color)
{
    segments = std::max(segments, 3);
    Vector3 n = up ? Vector3::up() : Vector3::down();
    std::uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f}, color);
    for (int j = 0; j <= segments; ++j) {
        float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
        b.Vertex({radius * std::cos(phi), y, radius * std::sin(phi)}, n,
                 {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)}, color);
    }
    for (int j = 0; j < segments; ++j) {
        std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(j), c = a + 1;
        // The angle runs from +x towards +z, so the upward disc needs its rim points swapped to
        // show its front above.
        if (up)
            b.Triangle(centre, c, a);
        else
            b.Triangle(centre, a, c);
    }
}

} // namespace

MeshPtr MeshBuilder::Box(const Vector3& size, const Color& color)
{
    Builder b;
    Vector3 e = size * 0.5f;
    struct FaceAxes {
        Vector3 n, v;
    };
    // Each entry pairs an outward normal with the direction that counts as up on that face's
    // texture; the third axis comes from their cross product.
    const FaceAxes faces[6] = {{{1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                               {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    for (const auto& f : faces) {
        Vector3 u = Vector3::Cross(f.n, f.v);
        Vector3 c = Vector3::Scale(f.n, e);
        Vector3 du = Vector3::Scale(u, e), dv = Vector3::Scale(f.v, e);
        // Top left, top right, bottom right, bottom left: for a positive size this order already
        // faces along the normal, so Face leaves it alone and the uvs stay upright.
        b.Face({c - du + dv, c + du + dv, c + du - dv, c - du - dv}, f.n, color);
    }
    return b.Finish("Box");
}

MeshPtr MeshBuilder::Sphere(float radius, int segments, int rings, const Color& color)
{
    Builder b;
    rings = std::max(rings, 2);
    std::vector<Vector2> profile, normals;
    for (int k = 0; k <= rings; ++k) {
        // Latitude from -90 to 90 degrees in equal steps; 8 rings step by 22.5 degrees and give 9
        // profile points.
        float a = (-90.0f + 180.0f * static_cast<float>(k) / static_cast<float>(rings)) * Mathf::Deg2Rad;
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a)});
    }
    // In floating point the cosine of 90 degrees is not exactly zero. Forcing the radius to 0
    // makes the pole vertices coincide, so Triangle can drop the empty halves.
    profile.front().x = profile.back().x = 0.0f;
    Lathe(b, profile, normals, segments, color);
    return b.Finish("Sphere");
}

MeshPtr MeshBuilder::Capsule(float radius, float height, int segments, int capRings, const Color& color)
{
    Builder b;
    capRings = std::max(capRings, 1);
    // Half the straight section: radius 0.5 and height 2 give 0.5, so the ends reach y = -1 and 1.
    // A height below twice the radius gives 0, and the result is a sphere.
    float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<Vector2> profile, normals;
    for (int k = 0; k <= capRings; ++k) {
        float a = (-90.0f + 90.0f * static_cast<float>(k) / static_cast<float>(capRings)) * Mathf::Deg2Rad;
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a)});
    }
    // The equator is added a second time for the upper cap; the span between the two equators
    // forms the straight wall. When half is 0 they coincide and Triangle discards that band.
    for (int k = 0; k <= capRings; ++k) {
        float a = (90.0f * static_cast<float>(k) / static_cast<float>(capRings)) * Mathf::Deg2Rad;
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a)});
    }
    profile.front().x = profile.back().x = 0.0f;
    Lathe(b, profile, normals, segments, color);
    return b.Finish("Capsule");
}

MeshPtr MeshBuilder::Cylinder(float radius, float height, int segments, const Color& color)
{
    Builder b;
    float h = height * 0.5f;
    // Both rings have purely radial normals, so the wall shades round while the discs stay flat.
    // With 12 segments that makes 26 wall vertices and 14 per disc.
    Lathe(b, {{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments, color);
    Disc(b, radius, h, true, segments, color);
    Disc(b, radius, -h, false, segments, color);
    return b.Finish("Cylinder");
}

MeshPtr MeshBuilder::Cone(float radius, float height, int segments, const Color& color)
{
    Builder b;
    float h = height * 0.5f;
    // Perpendicular to the slanted side in the (radius, y) plane: radius 3 and height 4 give (0.8,
    // 0.6), whose dot product with the slope (-3, 4) is 0.
    Vector2 n = Vector2{height, radius}.normalized();
    // Every segment keeps its own apex vertex with its own normal, so the shading still turns
    // around the tip.
    Lathe(b, {{radius, -h}, {0.0f, h}}, {n, n}, segments, color);
    Disc(b, radius, -h, false, segments, color);
    return b.Finish("Cone");
}

MeshPtr MeshBuilder::PlaneGrid(float width, float length, int cellsX, int cellsZ, const Color& color)
{
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    // One more vertex than cells in each direction: 2 by 3 cells need 3 * 4 = 12 heights.
    std::vector<float> heights(static_cast<size_t>((cellsX + 1) * (cellsZ + 1)), 0.0f);
    MeshPtr m = HeightfieldStrip(heights, cellsX + 1, cellsZ + 1, width, length, color);
    for (auto& v : m->vertices)
        v.z -= length * 0.5f;
    m->name = "PlaneGrid";
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

MeshPtr MeshBuilder::Ramp(float width, float height, float length, const Color& color)
{
    Builder b;
    float x = width * 0.5f, z = length * 0.5f;
    // First letter n, f or t for the near edge, far edge or raised far edge, second letter l or r
    // for the side.
    Vector3 nl{-x, 0, -z}, nr{x, 0, -z}, fl{-x, 0, z}, fr{x, 0, z}, tl{-x, height, z}, tr{x, height, z};
    b.Face({nl, nr, fr, fl}, Vector3::down(), color);
    // Perpendicular to the slope: length 4 and height 3 rise along (0, 3, 4), and (0, 4, -3) gives
    // 12 - 12 = 0. Its length is irrelevant, as Face uses only the sign of the dot product.
    b.Face({nl, nr, tr, tl}, Vector3{0, length, -height}, color);
    b.Face({fl, fr, tr, tl}, Vector3::forward(), color);
    b.Face({nl, fl, tl}, Vector3::left(), color);
    b.Face({nr, fr, tr}, Vector3::right(), color);
    return b.Finish("Ramp");
}

MeshPtr MeshBuilder::ExtrudedProfile(const std::vector<Vector2>& profile, const std::vector<Vector3>& path,
                                     bool closedProfile, bool caps, const Color& color)
{
    Builder b;
    // Too few points yield an empty but valid mesh, not null.
    if (profile.size() < 2 || path.size() < 2)
        return b.Finish("ExtrudedProfile");
    size_t np = profile.size(), nq = path.size();
    // Frames along the path: forward along the path, world up as up.
    std::vector<Vector3> fwd(nq), right(nq), up(nq);
    for (size_t i = 0; i < nq; ++i) {
        // Inner points take the direction between their two neighbours, ends that of their only
        // segment. On a path (0,0,0), (0,0,2), (2,0,2) the middle frame looks along the diagonal,
        // so both stretches meet in one shared cross-section.
        Vector3 f = path[std::min(i + 1, nq - 1)] - path[i > 0 ? i - 1 : 0];
        f = f.normalized();
        Vector3 r = Vector3::Cross(Vector3::up(), f);
        // A vertical stretch is parallel to world up and leaves no sideways direction, so world
        // right stands in.
        if (r.sqrMagnitude() < 1e-8f)
            r = Vector3::right();
        r = r.normalized();
        fwd[i] = f;
        right[i] = r;
        up[i] = Vector3::Cross(f, r);
    }
    auto place = [&](size_t i, size_t k) { return path[i] + right[i] * profile[k].x + up[i] * profile[k].y; };
    // Closed profiles face away from their inside; open ones face to the left of their direction
    // (up, for a profile drawn from left to right).
    float area = 0.0f;
    for (size_t k = 0; k < np; ++k) {
        const Vector2& p = profile[k];
        const Vector2& q = profile[(k + 1) % np];
        // Sums to twice the signed area, positive for a counter-clockwise profile, which lets
        // closed profiles be given in either order.
        area += p.x * q.y - q.x * p.y;
    }
    float side = closedProfile ? (area >= 0.0f ? 1.0f : -1.0f) : -1.0f;
    size_t edges = closedProfile ? np : np - 1;
    for (size_t i = 0; i + 1 < nq; ++i)
        for (size_t k = 0; k < edges; ++k) {
            size_t k2 = (k + 1) % np;
            Vector2 d = profile[k2] - profile[k];
            // The edge turned a quarter: on a counter-clockwise shape the bottom edge (1, 0) gives
            // (0, -1), outward. An open profile's side of -1 gives (0, 1) instead, upward.
            Vector2 n2{d.y * side, -d.x * side};
            Vector3 hint = right[i] * n2.x + up[i] * n2.y;
            b.Face({place(i, k), place(i, k2), place(i + 1, k2), place(i + 1, k)}, hint, color);
        }
    if (caps && closedProfile && np >= 3) {
        std::vector<Vector3> start, end;
        for (size_t k = 0; k < np; ++k) {
            start.push_back(place(0, k));
            end.push_back(place(nq - 1, k));
        }
        b.Face(start, -fwd[0], color);
        b.Face(end, fwd[nq - 1], color);
    }
    return b.Finish("ExtrudedProfile");
}

MeshPtr MeshBuilder::HeightfieldStrip(const std::vector<float>& heights, int columns, int rows, float width,
                                      float length, const Color& color,
                                      const std::function<Color(int, int, float)>& colorAt)
{
    Builder b;
    // At least two columns and rows are needed for a cell, and the uv divisions below would
    // otherwise divide by zero. Surplus heights are ignored.
    if (columns < 2 || rows < 2 || heights.size() < static_cast<size_t>(columns * rows))
        return b.Finish("HeightfieldStrip");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            float h = heights[static_cast<size_t>(r * columns + c)];
            float u = static_cast<float>(c) / static_cast<float>(columns - 1);
            float v = static_cast<float>(r) / static_cast<float>(rows - 1);
            // With width 10 and 5 columns, column 1 has u = 0.25 and x = -5 + 2.5 = -2.5.
            b.Vertex({-width * 0.5f + width * u, h, length * v}, Vector3::up(), {u, v},
                     colorAt ? colorAt(c, r, h) : color);
        }
    auto at = [&](int c, int r) { return static_cast<std::uint32_t>(r * columns + c); };
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // Seen from above: +x right, +z up the page.
            std::uint32_t tl = at(c, r + 1), tr = at(c + 1, r + 1), br = at(c + 1, r), bl = at(c, r);
            b.Triangle(tl, tr, br);
            b.Triangle(tl, br, bl);
        }
    // Replaces the upright starting normals, so it has to wait until the triangle list is
    // complete.
    b.mesh->RecalculateNormals();
    return b.Finish("HeightfieldStrip");
}

void MeshBuilder::SetColor(Mesh& mesh, const Color& color)
{
    // Resizes the colours to the vertex count as well, so a mesh without colours gets a full set.
    mesh.colors.assign(mesh.vertices.size(), color);
    mesh.MarkChanged();
}

void MeshBuilder::Transform(Mesh& mesh, const Vector3& offset, const Vector3& eulerAngles, const Vector3& scale)
{
    Quaternion q = Quaternion::Euler(eulerAngles);
    // Scales first, then turns, then moves, so the scale acts along the mesh's own axes and the
    // offset is neither turned nor scaled.
    for (auto& v : mesh.vertices)
        v = q * Vector3::Scale(v, scale) + offset;
    // Normals need the inverse scale to stay perpendicular: doubling x turns (0.71, 0.71, 0) into
    // about (0.45, 0.89, 0). A zero scale yields 0 here to avoid dividing by it.
    Vector3 inv{scale.x != 0 ? 1.0f / scale.x : 0.0f, scale.y != 0 ? 1.0f / scale.y : 0.0f,
                scale.z != 0 ? 1.0f / scale.z : 0.0f};
    for (auto& n : mesh.normals)
        n = (q * Vector3::Scale(n, inv)).normalized();
    // A mirroring scale turns the faces inside out: put the winding back.
    if (scale.x * scale.y * scale.z < 0.0f)
        for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
            std::swap(mesh.triangles[i + 1], mesh.triangles[i + 2]);
    mesh.RecalculateBounds();
    mesh.MarkChanged();
}

} // namespace engine
