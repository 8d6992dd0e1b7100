/*
 * Scatters random obstacles over the vertices of the object's mesh, and lets a copy that has an
 * Aligner stand itself on the ground. World points pile up from call to call while the normals are
 * replaced, so a later call walks the earlier points again.
 */
#include "game/world/ObstraclePlacer.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/MeshFilter.h"
#include "game/world/Aligner.h"

using engine::Vector3;

void ObstraclePlacer::PlaceIt(std::int32_t obstracleIntensity)
{
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    mesh = filter ? filter->mesh : nullptr;
    if (!mesh) {
        engine::Debug::LogWarning("ObstraclePlacer on '" + gameObject().name + "' has no mesh to place over");
        return;
    }
    attackPointsNormals_ = mesh->normals;
    const engine::Transform& self = transform();
    for (const Vector3& vertex : mesh->vertices)
        attackPoints_.push_back(self.TransformPoint(vertex));

    engine::Transform* piece = self.parent();
    engine::Engine& engine = engine::Engine::CurrentRef();
    for (size_t i = 0; i < attackPoints_.size(); ++i) {
        // The draw runs from 0 to one below the intensity, so 9 fills about 11 of 100 points. An
        // intensity of 1 can only draw 0 and places nothing.
        if (engine::Random::Range(0, obstracleIntensity) != 1)
            continue;
        if (obstracles.empty())
            continue;
        const int pick = engine::Random::Range(0, static_cast<int>(obstracles.size()));
        // The copy wakes only once it stands on its point, so its behaviours see where it is.
        engine.BeginBatch();
        engine::GameObject& copy = engine::Instantiate(obstracles[static_cast<size_t>(pick)]);
        copy.transform().SetPosition(attackPoints_[i]);
        // The copy becomes a sibling of the placer, not its child.
        copy.transform().SetParent(piece, true);
        engine.EndBatch();
        // Comes after the copy is in place, because ReAlign casts its ray from the copy's
        // position.
        if (Aligner* aligner = copy.GetComponent<Aligner>()) {
            // A second call walks the points twice; the later half has no normals of its own.
            const Vector3 normal = i < attackPointsNormals_.size() ? attackPointsNormals_[i] : Vector3::up();
            aligner->ReAlign(normal);
        }
        spawnedPoints.emplace_back(&copy);
    }
}
