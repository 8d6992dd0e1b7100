// Wheels: suspension and tyre forces of wheel colliders on their bodies.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Groups the active wheels by body, splits each body's mass among its wheels, then takes them one
// by one: a ray down gives the compression, the compression gives a push, and the push limits the
// tyre impulses. Impulses change the body's velocity at once, so a later wheel's tyre sees what
// earlier ones did, while the damper reads the velocity saved as the step began. AddWheel and
// RemoveWheel keep the list; it holds plain pointers, so a wheel must be removed before it dies.
void PhysicsWorld::Impl::RunWheels(float dt)
{
    if (wheels.empty())
        return;
    // Wheels of each body, in the order they joined.
    auto& groups = wheelGroups;
    // Only the inner lists are emptied, so their storage serves again in the next step.
    for (auto& g : groups)
        g.second.clear();
    // Groups from index used onward are left over from earlier steps and may name bodies that are
    // gone; both the search and the loop below stop at used.
    size_t used = 0;
    for (WheelCollider* w : wheels) {
        Rigidbody* rb = w->isActiveAndEnabled() ? w->attachedRigidbody() : nullptr;
        if (!rb || !rb->body || rb->world != &owner || rb->appliedKinematic || rb->userSleeping) {
            w->grounded = false;
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.begin() + static_cast<long>(used),
                               [&](const auto& g) { return g.first == rb; });
        if (it == groups.begin() + static_cast<long>(used)) {
            if (used == groups.size())
                groups.emplace_back();
            it = groups.begin() + static_cast<long>(used++);
            it->first = rb;
        }
        it->second.push_back(w);
    }
    for (size_t g = 0; g < used; ++g) {
        Rigidbody* rb = groups[g].first;
        const std::vector<WheelCollider*>& list = groups[g].second;
        btRigidBody& body = *rb->body;
        const btTransform& pose = body.getWorldTransform();
        Vector3 com = FromBt(pose.getOrigin());
        Quaternion bodyRot = FromBt(pose.getRotation());
        Vector3 up = bodyRot * Vector3::up();
        Vector3 down = -up;
        float mass = rb->mass;

        // Where each wheel's ray starts; nothing below moves a wheel.
        wheelOrigins.clear();
        for (WheelCollider* w : list)
            wheelOrigins.push_back(w->transform().TransformPoint(w->center));

        // Weight shared by the lever rule along the line of two wheels, evenly otherwise.
        if (list.size() == 2) {
            Vector3 p0 = wheelOrigins[0];
            Vector3 p1 = wheelOrigins[1];
            Vector3 line = p1 - p0;
            float len2 = line.sqrMagnitude();
            // t is how far along the line the centre of mass lies. With 1000 of mass and the
            // centre a quarter of the way from wheel 0, t is 0.25: wheel 0 carries 750 and wheel 1
            // carries 250. Two wheels at one spot share evenly.
            float t = len2 > 1e-8f ? std::clamp(Vector3::Dot(com - p0, line) / len2, 0.0f, 1.0f) : 0.5f;
            list[0]->sprung = mass * (1.0f - t);
            list[1]->sprung = mass * t;
        } else {
            for (WheelCollider* w : list)
                w->sprung = mass / static_cast<float>(list.size());
        }
        // Only gravity's part against the body's up loads the springs: gravity 10 with the body
        // tilted 60 degrees gives 5, and a body on its side or roof gives 0.
        float weightAlong = std::max(0.0f, Vector3::Dot(-owner.gravity, up));
        if (!rb->useGravity)
            weightAlong = 0.0f;

        const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
        float invMass = body.getInvMass();
        btVector3 linFactor = body.getLinearFactor();
        btVector3 angFactor = body.getAngularFactor();
        auto applyImpulse = [&](const btVector3& j, const btVector3& r) {
            body.setLinearVelocity(body.getLinearVelocity() + j * invMass * linFactor);
            body.setAngularVelocity(body.getAngularVelocity() + (invI * r.cross(j)) * angFactor);
        };
        auto pointVelocity = [&](const btVector3& r) {
            return body.getLinearVelocity() + body.getAngularVelocity().cross(r);
        };
        // Inverse of the body's resistance to an impulse along dir at r.
        auto effective = [&](const btVector3& dir, const btVector3& r) {
            btVector3 lin = dir * linFactor;
            float k = invMass * lin.dot(dir) + ((invI * r.cross(dir)) * angFactor).cross(r).dot(dir);
            // The floor keeps the divisions below finite when the body cannot move along dir at
            // all.
            return k > 1e-12f ? k : 1e-12f;
        };

        QueryFilter f;
        f.ignoreBody = rb;
        f.impl = this;
        for (size_t i = 0; i < list.size(); ++i) {
            WheelCollider* w = list[i];
            Vector3 origin = wheelOrigins[i];
            float travel = std::max(0.0f, w->suspensionDistance);
            // The ray covers the free travel plus the radius. With travel 0.3 and radius 0.4 it
            // reaches 0.7, so ground at 0.5 means a compression of 0.2, and ground nearer than the
            // radius counts as full travel.
            float reach = travel + std::max(0.0f, w->radius);
            f.wheelLayer = w->gameObject().layer;
            RaycastHit hit;
            if (!RayClosest(origin, down, reach, f, hit)) {
                w->grounded = false;
                w->compression = 0.0f;
                // In the air the wheel keeps its last rpm and turns on. One rpm is 6 degrees a
                // second. lastHit keeps the previous contact, so it is current only while
                // grounded.
                w->spinAngle = std::fmod(w->spinAngle + w->wheelRpm * 6.0f * dt, 360.0f);
                continue;
            }
            w->grounded = true;
            float compression = std::clamp(reach - hit.distance, 0.0f, travel);
            w->compression = compression;
            btVector3 btUp = ToBt(up);
            btVector3 rAttach = ToBt(origin - com);
            // Compression speed as the step began: this step's gravity is the spring's to answer, not the damper's.
            btVector3 before = ToBt(rb->preForceVelocity) + ToBt(rb->preForceAngularVelocity).cross(rAttach);
            float closing = -before.dot(btUp);
            const JointSpring& s = w->suspensionSpring;
            // The share of weight is carried outright, and the spring adds nothing at the target
            // position. Sprung 250 under 10, spring 20000, compression 0.2, target 0.5 of travel
            // 0.3, damper 1000 and closing -0.5 give 2500 + 1000 - 500 = 3000.
            float force = w->sprung * weightAlong + s.spring * (compression - s.targetPosition * travel) +
                          s.damper * closing;
            // A spring stretched past its rest or a fast rebound would pull the body down; the
            // ground can only push.
            force = std::max(0.0f, force);
            applyImpulse(btUp * (force * dt), rAttach);

            // Tyre forces act on the ground plane at the contact.
            Vector3 n = hit.normal;
            Quaternion wheelRot = w->transform().rotation();
            Vector3 heading = Quaternion::AngleAxis(w->steerAngle, up) * (wheelRot * Vector3::forward());
            Vector3 fwd = (heading - n * Vector3::Dot(heading, n)).normalized();
            // A heading along the normal leaves no direction in the plane, so the body's forward
            // stands in.
            if (fwd.sqrMagnitude() < 0.5f)
                fwd = (bodyRot * Vector3::forward());
            Vector3 side = Vector3::Cross(n, fwd).normalized();
            // Raising the point along up shortens the lever to the centre of mass, so tyre forces
            // tip the body less.
            btVector3 rContact = ToBt(hit.point + up * w->forceAppPointDistance - com);
            float limitImpulse = force * dt;

            // Sideways: cancel the slide, up to the grip.
            btVector3 btSide = ToBt(side);
            float slide = pointVelocity(rContact).dot(btSide);
            float jSide = -slide / effective(btSide, rContact);
            float maxSide = w->sidewaysFriction.stiffness * limitImpulse;
            jSide = std::clamp(jSide, -maxSide, maxSide);
            applyImpulse(btSide * jSide, rContact);

            // Along: motor drives, brake holds, a free wheel rolls.
            btVector3 btFwd = ToBt(fwd);
            float rolling = pointVelocity(rContact).dot(btFwd);
            float maxFwd = w->forwardFriction.stiffness * limitImpulse;
            float radius = std::max(w->radius, 1e-3f);
            float jFwd = 0.0f;
            float forwardSlip = 0.0f;
            if (w->motorTorque != 0.0f)
                jFwd += w->motorTorque / radius * dt;
            if (w->brakeTorque > 0.0f) {
                // The impulse that would bring the rolling to rest after the motor's share.
                // Clamping to it means the brake can stop the wheel but not drive it backwards.
                float stop = -(rolling + jFwd * effective(btFwd, rContact)) / effective(btFwd, rContact);
                float brake = w->brakeTorque / radius * dt;
                jFwd += std::clamp(stop, -brake, brake);
            }
            // Motor and brake share one grip limit; the speed change the tyre could not pass on
            // becomes the slip.
            if (std::fabs(jFwd) > maxFwd) {
                float wanted = jFwd;
                jFwd = std::clamp(jFwd, -maxFwd, maxFwd);
                forwardSlip = (wanted - jFwd) * effective(btFwd, rContact);
            }
            if (jFwd != 0.0f)
                applyImpulse(btFwd * jFwd, rContact);
            // Read again after the impulses, so the rpm matches the ground speed they left.
            float groundSpeed = pointVelocity(rContact).dot(btFwd);
            w->wheelRpm = groundSpeed / (2.0f * Mathf::PI * radius) * 60.0f;
            w->spinAngle = std::fmod(w->spinAngle + w->wheelRpm * 6.0f * dt, 360.0f);

            WheelHit& wh = w->lastHit;
            wh.point = hit.point;
            wh.normal = n;
            wh.forwardDir = fwd;
            wh.sidewaysDir = side;
            wh.force = force;
            wh.forwardSlip = forwardSlip;
            wh.sidewaysSlip = slide;
            wh.collider = hit.collider;
        }
    }
}

void PhysicsWorld::AddWheel(WheelCollider& wheel)
{
    if (wheel.world == this)
        return;
    wheel.world = this;
    wheel.serial = impl->nextSerial++;
    impl->wheels.push_back(&wheel);
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel)
{
    if (wheel.world != this)
        return;
    // The remaining wheels keep their order, on which the grouping and the order of impulses
    // depend.
    impl->wheels.erase(std::remove(impl->wheels.begin(), impl->wheels.end(), &wheel), impl->wheels.end());
    wheel.world = nullptr;
    wheel.grounded = false;
}

} // namespace engine
