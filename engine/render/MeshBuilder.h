#pragma once
#include "engine/core/Mesh.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <functional>
#include <vector>

namespace engine {

// Procedural low-poly meshes with per-vertex colours, centred on the origin unless said otherwise.
// Faces are clockwise seen from outside (the front), normals point outward, uv spans 0..1 per face
// or over the whole surface.
class MeshBuilder final {
public:
    // Faces of their own (hard edges).
    static MeshPtr Box(const Vector3& size, const Color& color = Color::white());
    static MeshPtr Sphere(float radius, int segments = 12, int rings = 8, const Color& color = Color::white());
    // Along y; height includes both caps.
    static MeshPtr Capsule(float radius, float height, int segments = 12, int capRings = 4,
                           const Color& color = Color::white());
    // Along y, base at -height/2.
    static MeshPtr Cylinder(float radius, float height, int segments = 12, const Color& color = Color::white());
    // Along y, base at -height/2, apex at +height/2.
    static MeshPtr Cone(float radius, float height, int segments = 12, const Color& color = Color::white());
    // Flat in x/z facing +y: width along x, length along z, cells per side.
    static MeshPtr PlaneGrid(float width, float length, int cellsX = 1, int cellsZ = 1,
                             const Color& color = Color::white());
    // A wedge: the base spans width (x) × length (z) at y = 0 and rises toward +z to height at the far end.
    static MeshPtr Ramp(float width, float height, float length, const Color& color = Color::white());
    // Sweeps a profile (points in the x/y plane of the path's frame, in order round the shape) along a path.
    // The frame at each path point faces along the path with the world up as up. closedProfile joins
    // the last point to the first; caps close the ends (for a closed, convex profile).
    static MeshPtr ExtrudedProfile(const std::vector<Vector2>& profile, const std::vector<Vector3>& path,
                                   bool closedProfile = true, bool caps = true, const Color& color = Color::white());
    // A terrain strip: heights[row * columns + column], columns across x (width, centred), rows along z
    // (from 0 to length). colorAt picks a colour per vertex from (column, row, height); null uses color.
    static MeshPtr HeightfieldStrip(const std::vector<float>& heights, int columns, int rows, float width,
                                    float length, const Color& color = Color::white(),
                                    const std::function<Color(int, int, float)>& colorAt = nullptr);

    // Paints every vertex.
    static void SetColor(Mesh& mesh, const Color& color);
    // Moves, turns and scales every vertex (and normal) of the mesh.
    static void Transform(Mesh& mesh, const Vector3& offset, const Vector3& eulerAngles = {},
                          const Vector3& scale = {1, 1, 1});
};

} // namespace engine
