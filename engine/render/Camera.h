#pragma once
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/Ray.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A perspective camera looking along its transform's forward axis.
//
// Screen points are pixels of the Screen with the origin at the top-left corner and y growing down,
// the same space as pointer events; z is the distance in front of the camera along its forward axis.
// Viewport points are the same divided by the screen size (0..1). Projection needs no graphics, so it
// works the same in the headless backend for the same virtual screen size.
class Camera final : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 4000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f);
    // Cameras draw in increasing depth order.
    float depth = 0.0f;
    LayerMask cullingMask = LayerMask::Everything();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const { return ScreenPointToRay(Vector2(screen.x, screen.y)); }
    Ray ViewportPointToRay(const Vector2& viewport) const;

    // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    // The matrices are asked for many times a frame (tags kept a steady size on screen): they are kept
    // until the camera's pose, lens or the screen's size changes.
    struct Lens {
        float fieldOfView, nearClipPlane, farClipPlane, aspect;
        bool operator==(const Lens&) const = default;
    };
    Lens lens() const;
    mutable bool viewValid = false, projectionValid = false;
    mutable Vector3 viewPosition{};
    mutable Quaternion viewRotation{};
    mutable Matrix4x4 view{};
    mutable Lens projectionLens{};
    mutable Matrix4x4 projection{};
};

} // namespace engine
