/*
 * Derives normals and bounds from a mesh's arrays, joins meshes, and frees the arrays while
 * keeping the triangle count and bounds. RecalculateNormals and Append end by raising the version,
 * which also clears the released flag.
 */
#include "engine/core/Mesh.h"

namespace engine {

void Mesh::RecalculateNormals()
{
    normals.assign(vertices.size(), Vector3{});
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // A triangle with an index past the vertices is skipped whole.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        // Clockwise winding seen from the front in a left-handed world: (b - a) x (c - a) points out.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is twice the triangle's area in length, so larger faces weigh more in
        // the sum.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals)
        n = n.normalized();
    MarkChanged();
}

void Mesh::RecalculateBounds()
{
    if (released)
        return; // the arrays are gone; the bounds from before still hold
    if (vertices.empty()) {
        box = {};
        return;
    }
    Vector3 mn = vertices[0], mx = vertices[0];
    for (auto& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    box = Bounds::FromMinMax(mn, mx);
}

void Mesh::Append(const Mesh& other, const Vector3& offset)
{
    // Taken before any vertex is added: appended to a mesh of 4 vertices, index 2 becomes 6.
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (auto& v : other.vertices)
        vertices.push_back(v + offset);
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    uv.insert(uv.end(), other.uv.begin(), other.uv.end());
    for (auto t : other.triangles)
        triangles.push_back(base + t);
    // Must come before RecalculateBounds, which returns early while released is set.
    MarkChanged();
    RecalculateBounds();
}

void Mesh::ReleaseData()
{
    if (released)
        return;
    // Counted before the flag is set, as triangleCount() then stops looking at the array.
    releasedTriangles = triangleCount();
    released = true;
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<Vector3>().swap(vertices);
    std::vector<Vector3>().swap(normals);
    std::vector<Color>().swap(colors);
    std::vector<Vector2>().swap(uv);
    std::vector<std::uint32_t>().swap(triangles);
}

} // namespace engine
