/*
 * Creates the small scene pieces that builders put together: placed children, drawn meshes and
 * trigger boxes, with one material shared between plain meshes.
 */
#include "content/race/SceneKit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace content {

engine::MaterialPtr VertexColorMaterial()
{
    // Made on first use and then shared, so changing it through any one object changes all that
    // use it.
    static const engine::MaterialPtr material = [] {
        auto m = engine::Material::Create(engine::Color::white());
        m->name = "VertexColour";
        return m;
    }();
    return material;
}

engine::GameObject& MeshObject(const std::string& name, engine::MeshPtr mesh, engine::Transform* parent,
                               const engine::Vector3& localPosition, engine::MaterialPtr material, int layer)
{
    auto& go = Child(name, parent, localPosition, layer);
    go.AddComponent<engine::MeshFilter>(std::move(mesh));
    // A null material means the shared one.
    go.AddComponent<engine::MeshRenderer>(material ? std::move(material) : VertexColorMaterial());
    return go;
}

engine::BoxCollider& TriggerBox(engine::GameObject& object, const engine::Vector3& size, const engine::Vector3& center)
{
    auto& box = object.AddComponent<engine::BoxCollider>();
    // A trigger reports overlaps without blocking movement.
    box.isTrigger = true;
    box.size = size;
    box.center = center;
    return box;
}

engine::GameObject& Child(const std::string& name, engine::Transform* parent, const engine::Vector3& localPosition,
                          int layer)
{
    auto& go = engine::GameObject::Create(name, parent);
    // The layer is not taken from the parent: children of a UI object need Layer::UI passed too.
    go.layer = layer;
    go.transform().SetLocalPosition(localPosition);
    return go;
}

} // namespace content
