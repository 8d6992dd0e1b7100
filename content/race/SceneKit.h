#pragma once
#include "engine/core/Mesh.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"

#include <string>

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
} // namespace engine

namespace content {

// Small helpers the builders share.

// White, so that the mesh's own vertex colours show; shared by every plain piece.
engine::MaterialPtr VertexColorMaterial();
// An object that draws the mesh; layer 0 unless told.
engine::GameObject& MeshObject(const std::string& name, engine::MeshPtr mesh, engine::Transform* parent,
                               const engine::Vector3& localPosition = {}, engine::MaterialPtr material = nullptr,
                               int layer = 0);
// A trigger box on the object.
engine::BoxCollider& TriggerBox(engine::GameObject& object, const engine::Vector3& size,
                                const engine::Vector3& center = {});
// A child placed at a local position.
engine::GameObject& Child(const std::string& name, engine::Transform* parent, const engine::Vector3& localPosition = {},
                          int layer = 0);

} // namespace content
