/*
 * Collects the mesh renderers beneath the object, then gives each one's object a mesh collider, an
 * Aligner and the shared material. Ready does not look for components added earlier, so each
 * further call adds another set.
 */
#include "game/world/ObstracleAdderTool.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Aligner.h"

void ObstracleAdderTool::Start()
{
    Ready();
}

void ObstracleAdderTool::Ready()
{
    meshes.clear();
    for (engine::MeshRenderer* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>())
        meshes.emplace_back(renderer);
    for (const auto& renderer : meshes) {
        engine::GameObject& object = renderer->gameObject();
        auto& collider = object.AddComponent<engine::MeshCollider>();
        // Without a mesh filter the collider is still added, but no mesh is assigned to it.
        if (auto* filter = object.GetComponent<engine::MeshFilter>())
            collider.sharedMesh = filter->mesh;
        object.AddComponent<Aligner>();
        renderer->material = colorPallet;
    }
    engine::Debug::Log("Pressed");
}
