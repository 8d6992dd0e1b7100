#pragma once
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

#include <vector>

namespace engine {

// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    // False when the map squashes everything onto a line (a zero scale).
    bool Invert(Affine2& out) const;
    static Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float radians);
};

// Collects the triangles of graphics into a draw list, merging consecutive triangles of the same texture
// into one batch. Points go through the current transform (graphic space to the list's space).
class UiMeshBuilder {
public:
    explicit UiMeshBuilder(UiDrawList& list) : list(list) {}

    Affine2 transform;
    // When set, what is added is cut to this rectangle of the list's space (a mask over it).
    bool clipping = false;
    Rect clip;

    // A convex polygon, points in order (either winding): its biggest triangle, then the arcs it cuts off
    // split the same way.
    void AddConvex(const std::vector<Vector2>& points, const Color& color);
    // A textured quad: corners bottom-left, bottom-right, top-right, top-left and their uvs.
    void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color, int texture);

private:
    void Begin(int texture, std::uint32_t indexCount);
    // A convex polygon already in the list's space, cut to the clip when there is one.
    void AddPolygon(std::vector<UiVertex>& points, int texture);
    // Triangles over the list's last n vertices, a convex polygon.
    void Triangulate(std::uint32_t base, std::uint32_t n, int texture);
    void SplitArc(std::uint32_t base, std::uint32_t n, std::uint32_t from, std::uint32_t to);
    std::vector<UiVertex> scratch;
    UiDrawList& list;
};

} // namespace engine
