/*
 * Drives a rider frame by frame. Awake picks the character model, Start finds the components and
 * StartRunning sets canRun, without which Update applies no push and no steering. While it is set,
 * Update sorts the frame into ground or air by a downward ray; the two branches apply forces and
 * start or stop the routines that time the flight, and the flags they leave decide landing
 * effects, dive and camera. A crash or the finish clears canRun, freezes the body and hands the
 * model to the ragdoll, and Respawn takes it back.
 */
#include "game/race/Player_Manger.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShakeSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/StoredIndex.h"
#include "game/race/BicycleController.h"
#include "game/race/CameraManager.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/CollectableCoin.h"
#include "game/race/CollisionHandler.h"
#include "game/race/GameManager.h"
#include "game/race/Input_Manager.h"
#include "game/race/RagdollManager.h"
#include "game/services/AdService.h"
#include "game/services/HapticsService.h"

#include <cmath>
#include <string>

using engine::Quaternion;
using engine::Vector3;

namespace {
// Largest distance from x = 0 on either side; Update puts a rider at x = 490 back to 487.4.
constexpr float kTrackHalfWidth = 487.4f;
}

// Needs at least one entry in characters, since the chosen index subscripts the list directly.
// Every model is switched off before the chosen one goes on, so a model left active in the scene
// cannot show beside it.
void Player_Manger::Awake()
{
    if (isBotControlled) {
        characterIndex = engine::Random::Range(0, static_cast<int>(characters.size()));
    } else {
        if (!PlayerPrefs::HasKey(PrefKeys::ActiveCharaterIndex))
            PlayerPrefs::SetInt(PrefKeys::ActiveCharaterIndex, 0);
        // Character 0 is always owned: a stored index we cannot use falls back to it.
        characterIndex = StoredIndex::OrFallback(PrefKeys::ActiveCharaterIndex,
                                                 PlayerPrefs::GetInt(PrefKeys::ActiveCharaterIndex),
                                                 static_cast<int>(characters.size()), 0);
    }
    for (const auto& character : characters)
        character->SetActive(false);
    engine::GameObject& chosen = *characters[static_cast<size_t>(characterIndex)];
    chosen.SetActive(true);
    ragdollManager = chosen.GetComponentInChildren<RagdollManager>(true);
    // Read once; steering divides finger travel by this width for the rest of the rider's life.
    screenWidth = static_cast<float>(engine::Screen::width());
}

void Player_Manger::Start()
{
    bike_Logic = gameObject().GetComponent<BicycleController>();
    m_Rigidbody = gameObject().GetComponent<engine::Rigidbody>();
    myAnimator = gameObject().GetComponentInChildren<engine::Animator>();
    collisionHandlers.clear();
    for (CollisionHandler* probe : gameObject().GetComponentsInChildren<CollisionHandler>(true))
        collisionHandlers.emplace_back(probe);
    // Remembered because DetachCharacter unparents the model and Respawn needs the place to hang
    // it back.
    if (myAnimator)
        animatorParent = &myAnimator->transform().parent()->gameObject();

    // Drop onto the track.
    engine::RaycastHit hit;
    // The ray starts 300 above the rider and is 1000 long, so it finds ground up to 700 below the
    // start position, even when the rider was placed under the surface. With no hit the rider
    // stays where it is.
    if (engine::Physics::Raycast(transform().position() + Vector3::up() * 300.0f, Vector3::down(), hit, 1000.0f,
                                 groundCheckLayer))
        transform().SetPosition(hit.point + Vector3::up() * 6.0f);
}

// Call after Start, which fetches m_Rigidbody. The animator is looked up again in case that search
// found none.
void Player_Manger::StartRunning()
{
    if (!myAnimator)
        myAnimator = gameObject().GetComponentInChildren<engine::Animator>();
    myAnimator->SetTrigger("GameStarted");
    if (AdService::instance)
        AdService::instance->LoadInterstitial();
    canRun = true;
    // Forces do not move a kinematic body, so this must be off before Update's pushes can take
    // effect.
    m_Rigidbody->isKinematic = false;
    if (!isBotControlled)
        speedParticles->Play();
}

// Unlike a crash or the finish, this does not make the body kinematic: a moving rider coasts on,
// still held to the speed limit and track width by Update.
void Player_Manger::StopRunning()
{
    canRun = false;
    if (!isBotControlled)
        speedParticles->Stop();
}

// Casts the ray again only when the frame, position, distance or mask differs from the last cast,
// so IsGrounded and AlignToGround can share one result in a frame. Rotation is not compared
// because the ray points straight down in world space. The returned pointer leads into groundRay
// and its contents change with the next cast.
const engine::RaycastHit* Player_Manger::GroundBelow()
{
    const Vector3 from = transform().position();
    const int frame = engine::Time::frameCount();
    if (groundRay.frame != frame || !(groundRay.from == from) || groundRay.distance != groundCheckDistance ||
        groundRay.mask.value != groundCheckLayer.value) {
        groundRay.frame = frame;
        groundRay.from = from;
        groundRay.distance = groundCheckDistance;
        groundRay.mask = groundCheckLayer;
        groundRay.hit = {};
        groundRay.found = engine::Physics::Raycast(from, Vector3::down(), groundRay.hit, groundCheckDistance,
                                                   groundCheckLayer);
    }
    return groundRay.found ? &groundRay.hit : nullptr;
}

bool Player_Manger::IsGrounded() { return GroundBelow() != nullptr; }

// The order matters: the ground or air branch sets isGrounded, the block after it derives isInAir
// and the airTime reset from that, steering follows, and the speed and width limits come last so
// they apply to the result. Those limits also run while canRun is false.
void Player_Manger::Update()
{
    const float dt = engine::Time::deltaTime();
    engine::InputSystem& input = gameObject().engine().input();

    if (!isBotControlled)
        TurnPositionLabel();

    if (canRun) {
        if (IsGrounded())
            RunOnGround(dt);
        else
            RunInAir(dt);

        if (isGrounded) {
            isInAir = false;
            if (!isBotControlled) {
                UI_Manager::instance->airTimeCounter->gameObject().SetActive(false);
                UI_Manager::instance->CancelAirTime();
                // Started on each running frame, not once per change; every instance looks at
                // isInAir only after its own wait.
                StartCoroutine(GroundCheckCo());
            }
            airTime = 0.0f;
        } else {
            isInAir = true;
            if (!isBotControlled)
                StartCoroutine(GroundCheckCo());
        }

        if (!isBotControlled) {
            if (input.pointerPressedThisFrame())
                RecordPressStart();
            if (input.pointerHeld()) {
                // The heading is worked out from the press, not added up per frame, so it does not
                // depend on frame rate. With rotateSensitivity 90, screenWidth 1000, a press at x
                // = 400 and the finger now at 600, the heading is pos.y - 90 * (400 - 600) / 1000,
                // which is pos.y + 18 degrees.
                desiredPos = Vector3(pos.x, pos.y - rotateSensitivity * (h - Input_Manager::instance->touchPos.x) / screenWidth,
                                     pos.z);
                const Vector3 euler = transform().eulerAngles();
                transform().SetEulerAngles(Vector3(euler.x, desiredPos.y, euler.z));
            }
        }
    }

    if (!isBotControlled) {
        // Runs even while canRun is false, so a finger already down when the run starts has a
        // press point to steer from.
        if (input.pointerPressedThisFrame())
            RecordPressStart();
        UI_Manager::instance->UpdateAirTime(airTime, totalAirTime);
        // hasFlipped keeps this to one flip per flight; RunOnGround clears it again.
        if (!hasFlipped && airTime > 2.0f) {
            hasFlipped = true;
            myAnimator->SetTrigger("Flip");
        }
    }

    m_Rigidbody->SetVelocity(Vector3::ClampMagnitude(m_Rigidbody->velocity(), clampVelocity));
    // The slope is followed only while one of the first two wheels touches, so wheels must have at
    // least two entries.
    if (wheels[0]->isGrounded() || wheels[1]->isGrounded())
        AlignToGround();
    Vector3 position = transform().position();
    const float clampedX = engine::Mathf::Clamp(position.x, -kTrackHalfWidth, kTrackHalfWidth);
    // The position is written back only when the clamp changed it, which leaves the transform
    // alone on ordinary frames.
    if (clampedX != position.x) {
        position.x = clampedX;
        transform().SetPosition(position);
    }
}

void Player_Manger::TurnPositionLabel()
{
    posNoUI->SetText(std::to_string(posNo));
    engine::Transform* holder = posNoUI->transform().parent();
    engine::Camera* camera = engine::Camera::main();
    // The number is already updated by now; only the turn toward the camera is skipped.
    if (!holder || !camera)
        return;
    Vector3 toCamera = camera->transform().position() - holder->position();
    // Dropping the height difference keeps the label upright when the camera is above or below it.
    toCamera.y = 0.0f;
    const Quaternion look = Quaternion::LookRotation(toCamera, Vector3::up());
    holder->SetRotation(Quaternion::Slerp(holder->rotation(), look, 10.0f * engine::Time::deltaTime()));
}

// Runs on every grounded frame, but the landing work happens only on the first one after a flight.
// Stopping the flight routines here also lets RunInAir start fresh ones on the next take-off.
void Player_Manger::RunOnGround(float dt)
{
    // Kept before the reset because the landing effects below depend on it: only a flight long
    // enough to allow a dive earns the vibration and sound.
    const bool couldGoDown = canGoDown;
    canGoDown = false;
    if (canGoDownCo) {
        StopCoroutine(canGoDownCo);
        hasFlipped = false;
        canGoDownCo = {};
    }

    const float a = airTime;
    // isGrounded still holds the previous frame's answer until it is set further down, so false
    // here means the rider was in the air until now.
    if (!isGrounded) {
        // Landing now.
        const Vector3 euler = transform().eulerAngles();
        transform().SetEulerAngles(Vector3(0.0f, euler.y, euler.z));
        // Must come before airTime is zeroed, or the flight would be missing from the total.
        totalAirTime += airTime;
        if (!isBotControlled && couldGoDown) {
            HapticsService::Vibrate(HapticFeedback::lightImpact);
            landEffect->Play();
        }
    }

    // Update zeroes airTime on each grounded frame, so this passes only on the landing frame and
    // one flight gives one boost.
    if (a > 2.0f) {
        boostParameters->Play();
        clampVelocity += 100.0f;
        // Adds and subtracts instead of restoring a saved value, so overlapping boosts undo
        // themselves: a limit of 300 goes to 400, then 500, and back through 400 to 300.
        engine::Tween::DelayedCall(gameObject(), 3.0f, [this] { clampVelocity -= 100.0f; });
    }

    dust->gameObject().SetActive(true);
    m_Rigidbody->AddForce(transform().forward() * boost * landingBoost * dt, engine::ForceMode::Acceleration);
    isGrounded = true;
    myAnimator->SetBool("Run", true);

    if (airTimeCounter) {
        StopCoroutine(airTimeCounter);
        airTimeCounter = {};
        airTime = 0.0f;
    }
}

// The two handles make sure each flight routine is started only when none is held. Both branches
// below push along the rider's own up axis, not the world's, so a tilted rider is pushed at a
// slant.
void Player_Manger::RunInAir(float dt)
{
    if (!airTimeCounter)
        airTimeCounter = StartCoroutine(AirTimeCounter());
    if (!canGoDownCo)
        canGoDownCo = StartCoroutine(DownwardForceCheckCo());
    dust->gameObject().SetActive(false);
    m_Rigidbody->AddForce(transform().forward() * boost * dt, engine::ForceMode::Acceleration);
    isGrounded = false;
    myAnimator->SetBool("Run", false);

    const Vector3 up = transform().up();
    float pitchTarget;
    // A hold counts only once DownwardForceCheckCo has allowed the dive; bringPlayerDown, set by a
    // NoAirZone trigger, needs neither the hold nor the wait.
    if ((Input_Manager::instance->isHold && canGoDown) || bringPlayerDown) {
        m_Rigidbody->AddForce(-up * 4.0f * boost * dt, engine::ForceMode::Acceleration);
        pitchTarget = 80.0f;
    } else {
        // The two pushes leave five sixths of boost downward. With boost 600 that is 600 - 100 =
        // 500 before dt, against 2400 in a dive.
        m_Rigidbody->AddForce(-up * boost * dt, engine::ForceMode::Acceleration);
        m_Rigidbody->AddForce(up * (boost / 6.0f) * dt, engine::ForceMode::Acceleration);
        pitchTarget = 20.0f;
    }

    const Vector3 meshEuler = mesh->transform().localEulerAngles();
    mesh->transform().SetLocalEulerAngles(
        Vector3::Slerp(meshEuler, Vector3(pitchTarget, meshEuler.y, meshEuler.z), dt));

    const Quaternion r = transform().rotation();
    transform().SetRotation(Quaternion::Slerp(r, Quaternion(0.0f, r.y, r.z, 1.0f), 0.1f * dt));
}

void Player_Manger::RecordPressStart()
{
    h = Input_Manager::instance->touchPos.x;
    pos = transform().eulerAngles();
}

// Turns part of the way toward the slope each frame: at 60 frames per second 6 * dt is 0.1, a
// tenth of the remaining turn. With no ground under the ray the rotation is left alone.
void Player_Manger::AlignToGround()
{
    const engine::RaycastHit* hit = GroundBelow();
    if (!hit)
        return;
    const Quaternion q = Quaternion::FromToRotation(Vector3::up(), hit->normal);
    const Quaternion r = transform().rotation();
    transform().SetRotation(Quaternion::Slerp(r, Quaternion(q.x, r.y, r.z, q.w), 6.0f * engine::Time::deltaTime()));
}

// Works on the arc's centre and half width so that it holds across the 360 degree wrap. For min
// -30 and max 30, half is 30 and centre 0; current 50 is 20 too far and moves back to 30. An angle
// inside the arc is returned unchanged.
float Player_Manger::ClampAngle(float current, float min, float max)
{
    const float half = std::fabs(std::fmod(min - max + 180.0f, 360.0f) - 180.0f) * 0.5f;
    const float centre = min + half;
    const float excess = std::fabs(engine::Mathf::DeltaAngle(current, centre)) - half;
    if (excess > 0.0f)
        return engine::Mathf::MoveTowardsAngle(current, centre, excess);
    return current;
}

// Bots pass through every trigger here; their crashes come through OnCollisionEnter, which has no
// such test.
void Player_Manger::OnTriggerEnter(engine::Collider& other)
{
    if (isBotControlled)
        return;
    engine::GameObject& object = other.gameObject();
    if (object.layer == engine::Layer::CheckPoint) {
        ui->SetActive(false);
        SetProbesSpent(true);
        // The checkpoint is switched off before it is reported, so the same one cannot trigger
        // again.
        other.enabled = false;
        object.SetActive(false);
        if (CheckPointHandler* handler = object.GetComponent<CheckPointHandler>())
            ReachedCheckpoint(*handler);
    } else if (object.layer == engine::Layer::EndTrigger) {
        ThrowPlayer();
    } else if (object.layer == engine::Layer::Obstracle) {
        GotStruchByObstracle();
    } else if (object.layer == engine::Layer::NoAirZone) {
        bringPlayerDown = true;
    } else if (object.layer == engine::Layer::Coins) {
        if (CollectableCoin* coin = object.GetComponent<CollectableCoin>())
            coin->GetCollected();
    }
    engine::Debug::Log("Triggred");
}

void Player_Manger::OnCollisionEnter(const engine::Collision& collision)
{
    if (collision.gameObject && collision.gameObject->layer == engine::Layer::Obstracle)
        GotStruchByObstracle();
}

void Player_Manger::ReachedCheckpoint(CheckPointHandler& checkPoint)
{
    if (isBotControlled)
        return;
    GameManager::instance->ReachedCheckPoint(checkPoint, totalAirTime);
}

void Player_Manger::SetProbesSpent(bool spent)
{
    for (const auto& probe : collisionHandlers)
        if (probe)
            probe->didHit = spent;
}

// The true argument keeps the model at its world position, so it does not jump when it leaves the
// bike.
void Player_Manger::DetachCharacter()
{
    if (myAnimator)
        myAnimator->transform().SetParent(nullptr, true);
}

namespace {

// Falls back to the model's root when the ragdoll found no rigidbody, so the cameras have a target
// either way.
engine::Transform& HipsOf(RagdollManager& ragdoll)
{
    return ragdoll.hips ? ragdoll.hips->transform() : ragdoll.transform();
}

} // namespace

void Player_Manger::GotStruchByObstracle()
{
    if (!canRun)
        return; // struck at most once per run
    canRun = false;
    m_Rigidbody->isKinematic = true;
    // The model must leave the bike first: the bike is now frozen, and a bot's bike is destroyed
    // below while its ragdoll stays behind.
    DetachCharacter();
    if (!isBotControlled) {
        speedParticles->Stop();
        ui->SetActive(false);
        CameraManager::instance->EnableDeathCam(HipsOf(*ragdollManager));
        if (auto* shake = gameObject().GetComponent<engine::CameraShakeSource>())
            shake->GenerateImpulse();
        HapticsService::Vibrate(HapticFeedback::heavyImpact);
        UI_Manager::instance->DisableGameplayUi();
        // Counted in real time, so slow motion does not delay the fail screen.
        engine::Tween::DelayedCall(gameObject(), 6.0f, [] { UI_Manager::instance->EnableFailUI(); })
            .SetIgnoreTimeScale();
        ragdollManager->SetPhysicsMaterial(ragdollMaterialStiff);
        ragdollManager->EnableRagdoll(false, 400.0f, totalAirTime, false);
    }
    dust->Stop();
    if (isBotControlled) {
        // Reported while the object still exists, ahead of the Destroy call.
        GameManager::instance->BotDied(gameObject());
        ragdollManager->EnableRagdoll(false, 500.0f, 5.0f, true);
        gameObject().engine().Destroy(gameObject());
    }
}

// Shares the canRun guard with GotStruchByObstracle, so whichever of crash and finish comes first
// shuts out the other.
void Player_Manger::ThrowPlayer()
{
    if (!canRun)
        return;
    canRun = false;
    if (!isBotControlled) {
        speedParticles->Stop();
        ui->SetActive(false);
        CameraManager::instance->EnableYardStickCam(HipsOf(*ragdollManager));
    }
    m_Rigidbody->isKinematic = true;
    DetachCharacter();
    if (myAnimator)
        myAnimator->SetTrigger("HitObstracleStick");
    GameManager::instance->EndGame();
    ragdollManager->SetPhysicsMaterial(ragdollMaterialBouncy);
    // The total air time picks the throw's divisor: 24 seconds gives 350 / 2.0 = 175 units per
    // second.
    ragdollManager->EnableRagdoll(true, 350.0f, totalAirTime, false);
    dust->Stop();
}

void Player_Manger::Respawn(const Vector3& respawnPos)
{
    transform().SetPosition(respawnPos);
    transform().SetEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
    const Vector3 above = transform().position() + Vector3::up() * 300.0f;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(above, Vector3::down(), hit, 1000.0f, obstracleLayer) && hit.gameObject)
        hit.gameObject->SetActive(false); // nothing stands on the spot the rider comes back to
    // Cast after the obstacle has been switched off. If no ground is found the rider stays at
    // respawnPos.
    if (engine::Physics::Raycast(above, Vector3::down(), hit, 1000.0f, groundCheckLayer))
        transform().SetPosition(hit.point + Vector3::up() * 9.0f);

    if (myAnimator && animatorParent) {
        engine::Transform& model = myAnimator->transform();
        // The ragdoll has carried the model away, so its local position and rotation are zeroed
        // under the old parent; DisableRagdoll then resets the limbs.
        model.SetParent(&animatorParent->transform(), false);
        model.SetLocalPosition(Vector3(0.0f, 0.0f, 0.0f));
        model.SetLocalRotation(Quaternion::identity());
    }
    ragdollManager->DisableRagdoll();
    UI_Manager::instance->DisableFailUI();
    CameraManager::instance->EnableStandByCam();

    // At normal time scale the countdown shows at 1.5 s, the rider runs at 4.5 s, the follow
    // camera comes at 5.8 s and the probes are live again at 8 s. Only the first delay ignores the
    // time scale; the nested ones stretch with it.
    engine::Tween::DelayedCall(gameObject(), 1.5f, [this] {
        UI_Manager::instance->EnableCountDown();
        ui->SetActive(true);
        engine::Tween::DelayedCall(gameObject(), 3.0f, [this] {
            speedParticles->Play();
            engine::Tween::DelayedCall(gameObject(), 1.3f, [] { CameraManager::instance->EnableFollowCam(); });
            UI_Manager::instance->EnableGameplayUi();
            canRun = true;
            m_Rigidbody->isKinematic = false;
            engine::Tween::DelayedCall(gameObject(), 3.5f, [this] { SetProbesSpent(false); });
        });
    }).SetIgnoreTimeScale();
}

void Player_Manger::ReachedYardStick()
{
    engine::Debug::Log("Reached");
    UI_Manager::instance->EnableWinUI();
}

// Never ends by itself; RunOnGround stops it through the handle. Because of the rounding noted
// below, a test for more than 2 seconds first passes on the forty-first tick, near 2.05.
engine::Routine Player_Manger::AirTimeCounter()
{
    airTime = 0.0f;
    if (!isBotControlled)
        UI_Manager::instance->airTimeCounter->gameObject().SetActive(true);
    for (;;) {
        airTime += 0.05f; // float on purpose: forty ticks make 1.9999992, not 2
        co_await engine::Wait(0.05f);
    }
}

engine::Routine Player_Manger::DownwardForceCheckCo()
{
    co_await engine::Wait(1.0f);
    // Update keeps isInAir current, so a rider who is down again by now gets no dive.
    if (isInAir)
        canGoDown = true;
}

// The state is read after the wait, so the camera suits what the rider is doing then, not what
// started the routine.
engine::Routine Player_Manger::GroundCheckCo()
{
    engine::Debug::Log("Is In Ground Check Co_ 1");
    co_await engine::Wait(isInAirCheckTimeCheckTime);
    engine::Debug::Log("Is In Ground Check Co_ 2");
    if (isBotControlled)
        co_return;
    if (isInAir) {
        engine::Debug::Log("Enable Fly Cam");
        CameraManager::instance->EnableFlyCam();
    } else {
        engine::Debug::Log("Enable Run Cam");
        CameraManager::instance->EnableRunCam();
    }
}
