/*
 * Turns points between world, viewport and screen space for a perspective camera, and signs the
 * camera on and off with the Renderer. Going out, a point passes through the view matrix, is
 * scaled by the projection and divided by depth, then multiplied by the screen size. Coming back,
 * the projection scales are undone and the camera's pose is applied directly, so no matrix is
 * inverted. Both matrices are cached and checked against their inputs on every call, so the fields
 * can be changed freely.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <cmath>

namespace engine {

namespace {
Screen& ScreenOf(const Component& c) { return c.gameObject().engine().GetOrAddSystem<Screen>(); }
} // namespace

int Camera::pixelWidth() const { return ScreenOf(*this).pixelWidth; }
int Camera::pixelHeight() const { return ScreenOf(*this).pixelHeight; }

float Camera::aspect() const
{
    const Screen& s = ScreenOf(*this);
    // A screen with no height gives 1, which keeps the division here and the one by aspect in
    // projectionMatrix defined.
    return s.pixelHeight > 0 ? static_cast<float>(s.pixelWidth) / static_cast<float>(s.pixelHeight) : 1.0f;
}

Camera::Lens Camera::lens() const { return {fieldOfView, nearClipPlane, farClipPlane, aspect()}; }

Matrix4x4 Camera::worldToCameraMatrix() const
{
    const Vector3 p = transform().position();
    const Quaternion q = transform().rotation();
    if (viewValid && p == viewPosition && q == viewRotation)
        return view;
    // Inverse of the camera's pose, scale ignored.
    Quaternion inv = Quaternion::Inverse(q);
    Matrix4x4 r = Matrix4x4::Rotate(inv);
    // The inverse of "rotate, then move by p" is "move by -p, then rotate back", so the
    // translation column is -p turned by the inverse rotation. An unrotated camera at (0, 0, -10)
    // gets t = (0, 0, 10), which puts the world origin 10 ahead.
    Vector3 t = inv * (-p);
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    viewValid = true;
    viewPosition = p;
    viewRotation = q;
    view = r;
    return r;
}

Matrix4x4 Camera::projectionMatrix() const
{
    const Lens now = lens();
    // The lens includes the aspect, so a resized screen also rebuilds the matrix.
    if (projectionValid && now == projectionLens)
        return projection;
    // Left-handed view space (+z ahead) onto GL clip space (z -1 at near, +1 at far).
    float f = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float n = nearClipPlane, fa = farClipPlane;
    Matrix4x4 m;
    for (float& v : m.m)
        v = 0.0f;
    m(0, 0) = f / now.aspect;
    m(1, 1) = f;
    // With the -2 * fa * n term below, depth n gives -n and depth fa gives fa; dividing by depth,
    // which the 1 in the last row supplies as w, yields -1 and +1.
    m(2, 2) = (fa + n) / (fa - n);
    m(2, 3) = -2.0f * fa * n / (fa - n);
    m(3, 2) = 1.0f;
    projectionValid = true;
    projectionLens = now;
    projection = m;
    return m;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const
{
    Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    Matrix4x4 p = projectionMatrix();
    // Divide by the view depth; points behind the camera come out mirrored, as usual.
    float w = v.z != 0.0f ? v.z : 1e-6f;
    float x = p(0, 0) * v.x / w;
    float y = p(1, 1) * v.y / w;
    // The y flip puts the top edge at 0: y = 1 gives 0 and y = -1 gives 1. The third value stays
    // the plain view depth, which ViewportToWorldPoint needs to go back.
    return {(x + 1.0f) * 0.5f, (1.0f - y) * 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const
{
    Matrix4x4 p = projectionMatrix();
    float x = viewport.x * 2.0f - 1.0f;
    float y = 1.0f - viewport.y * 2.0f;
    // Undoes the divide by depth. At 60 degrees p(1, 1) is about 1.732, so the top edge at depth
    // 10 lies 5.77 above the axis.
    Vector3 view{x * viewport.z / p(0, 0), y * viewport.z / p(1, 1), viewport.z};
    return transform().position() + transform().rotation() * view;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const
{
    return ViewportToWorldPoint(
        {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const
{
    Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // The same viewport point one unit deeper; the difference of the two gives the direction,
    // while the ray itself starts on the near plane.
    Vector3 through = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
    return Ray(origin, through - origin);
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const
{
    return ViewportPointToRay(
        {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight())});
}

Camera* Camera::main()
{
    Engine* e = Engine::Current();
    if (!e)
        return nullptr;
    // GetSystem, not GetOrAddSystem: asking for the main camera must not create a renderer.
    Renderer* r = e->GetSystem<Renderer>();
    if (!r)
        return nullptr;
    Camera* first = nullptr;
    for (Camera* c : r->cameras()) {
        if (c->gameObject().CompareTag("MainCamera"))
            return c;
        if (!first)
            first = c;
    }
    return first;
}

void Camera::OnEnable() { gameObject().engine().GetOrAddSystem<Renderer>().Add(*this); }
void Camera::OnDisable() { gameObject().engine().GetOrAddSystem<Renderer>().Remove(*this); }

} // namespace engine
