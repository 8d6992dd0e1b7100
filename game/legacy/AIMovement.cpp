/*
 * Plays a rival's glider by faking a finger. Start caches the body, half height and rest rotation,
 * then starts two repeating timers that write isTouching and deltaTouch.x. Update probes the
 * ground and refreshes forwardVector, and FixedUpdate turns those fields into a velocity through
 * GliderSteps, but only while the game state is InGame. Collision and trigger callbacks stop,
 * boost or credit the rival in between. Start has to come first: without playerBody the physics
 * steps are skipped.
 */
#include "game/legacy/AIMovement.h"


#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/timing/Tween.h"
#include "game/legacy/CoinCredit.h"
#include "game/legacy/GliderMotion.h"
#include "game/legacy/GliderSteps.h"
#include "game/legacy/SceneManagerScript.h"
#include "game/legacy/UIManager.h"
#include "game/legacy/ragdoll.h"
#include "game/services/HapticController.h"

using engine::Vector3;

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool on)
{
    if (object)
        object->SetActive(on);
}

// Rivals that fall this far are gone for good.
constexpr float kLowestHeight = -20.0f;

} // namespace

void AIMovement::Start()
{
    playerBody = gameObject().GetComponent<engine::Rigidbody>();
    halfHeight = GliderMotion::HalfHeight(gameObject().GetComponent<engine::Collider>());
    defaultRotation = transform().rotation();
    InvokeRepeating("RandomTouch", 0.0f, randomTouchTime, [this] { RandomTouch(); });
    InvokeRepeating("RandomDeltaValue", 0.0f, randomDeltaTime, [this] { RandomDeltaValue(); });
}

void AIMovement::Update()
{
    if (transform().position().y < kLowestHeight)
        engine::Destroy(&gameObject());
    // The last result is passed in because a hit on an object with some other tag keeps it, so
    // isGrounded must not be reset before this call.
    isGrounded = GliderMotion::ProbeGround(transform().position(), halfHeight + groundAllowance, isGrounded);
    if (SceneManagerScript::gameState == GameStateEnum::InGame) {
        GroundedTimer();
        // GroundedTimer has already run with gameStarted still false, so on the first InGame frame
        // an airborne rival is shown as airborne at once; from the next frame on the delay
        // applies.
        if (!gameStarted) {
            gameStarted = true;
            if (anim)
                anim->SetBool("Started", true);
        }
    }
    // Becomes zero when the rival points straight up or down; the planar step then has no heading
    // and drops the horizontal speed.
    forwardVector = GliderMotion::FlatForward(transform().forward());
}

void AIMovement::GroundedTimer()
{
    if (isGrounded) {
        Show(trailEffect, true);
        notGroundedTime = 0.0f;
        if (anim)
            anim->SetBool("Grounded", true);
    } else if (!gameStarted) {
        if (anim)
            anim->SetBool("Grounded", false);
    } else {
        // Short hops are hidden from the animator and the trail. With groundCheckTime 0.1 and
        // frames of 0.03 s, the sum reaches 0.12 on the fourth airborne frame and only then do
        // both change.
        notGroundedTime += engine::Time::deltaTime();
        if (notGroundedTime >= groundCheckTime) {
            if (anim)
                anim->SetBool("Grounded", false);
            Show(trailEffect, false);
        }
    }
}

void AIMovement::RandomTouch() { isTouching = engine::Random::Range(0, 2) == 1; }

// Only x steers. SteeredRotation caps the turn at a size of 1, so with a range of 2 about half the
// draws give the full turn.
void AIMovement::RandomDeltaValue() { deltaTouch.x = engine::Random::Range(-randomDeltaRange, randomDeltaRange); }

void AIMovement::FixedUpdate()
{
    if (SceneManagerScript::gameState != GameStateEnum::InGame || !playerBody)
        return;
    const float dt = engine::Time::fixedDeltaTime();
    // The two steps don't disturb each other: this one keeps the vertical speed, and VerticalStep
    // reads the velocity back and changes y alone.
    PlanarStep(dt);
    VerticalStep(dt);
}

// With velocityClamp.x 5 and addedVelocity 2, a touch on the ground pushes with 7 * dt in this
// step, and the next step starts from 5 again.
void AIMovement::PlanarStep(float dt)
{
    // A rival's push never builds up: it starts from the lowest speed every step.
    appliedVelocity = velocityClamp.x;
    GliderSteps::Planar(*this, dt);
}

void AIMovement::VerticalStep(float dt) { GliderSteps::Vertical(*this, dt); }

void AIMovement::OnCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject* other = collision.gameObject;
    if (!other)
        return;
    // The tag alone isn't enough: a scrape along the side fails the contact test and the rival
    // flies on.
    if (other->CompareTag("Obstacle") && GliderMotion::HitsObstacleHead(collision, transform().forward())) {
        StopRival();
        // The ragdoll is looked for on the first child only, so the model must stay at index 0.
        if (transform().childCount() > 0)
            if (auto* model = transform().GetChild(0)->gameObject().GetComponent<ragdoll>())
                model->isRagdoll(true);
    }
    if (other->CompareTag("Finish")) {
        if (anim)
            anim->SetBool("Started", false);
        StopRival();
    }
    if (other->CompareTag("GameEnd"))
        StopRival();
}

void AIMovement::OnCollisionExit(const engine::Collision& collision)
{
    if (!collision.gameObject || !collision.gameObject->CompareTag("Boost") || !playerBody)
        return;
    if (HapticController::instance)
        HapticController::instance->HapticMedium();
    const Vector3 velocity = playerBody->velocity();
    // Lengthens the velocity without turning it: (3, 0, 4) with boostVelocity 10 goes from speed 5
    // to 15, giving (9, 0, 12). The next planar step still caps the horizontal part at
    // velocityClamp.y.
    playerBody->SetVelocity(velocity + velocity.normalized() * boostVelocity);
}

void AIMovement::OnTriggerEnter(engine::Collider& other)
{
    if (!other.gameObject().CompareTag("Coin"))
        return;
    if (coinEffect)
        coinEffect->Play();
    // Takes the coin out of play so it can't be collected twice. The credit goes to the same
    // stored total as the player's coins.
    other.gameObject().SetActive(false);
    CreditOneCoin();
}

void AIMovement::StopRival()
{
    Show(trailEffect, false);
    isTouching = false;
    if (playerBody)
        playerBody->SetVelocity(Vector3::zero());
}

// Hiding every character first leaves at most one visible; an index out of range leaves none.
void AIMovement::ChangePlayer(int characterNo)
{
    DeactivateEverything();
    if (characterNo >= 0 && characterNo < static_cast<int>(characters.size()))
        Show(characters[static_cast<size_t>(characterNo)], true);
}

void AIMovement::DeactivateEverything()
{
    for (const auto& character : characters)
        Show(character, false);
}

// The character dropped is the one at UIManager's atCharacter, not the one last passed to
// ChangePlayer.
void AIMovement::DropToilet() { GliderSteps::DropCharacter(*this); }

void AIMovement::HitBird(engine::GameObject& bird)
{
    bird.SetActive(false);
    if (HapticController::instance)
        HapticController::instance->HapticMedium();
    GliderSteps::BirdLift(*this);
}

// lookAtHeightPos is a pair of heights, x for above the limit and y for below it. A value equal to
// the limit keeps the current height.
void AIMovement::LookAtHeightAdjust(float y)
{
    if (!lookAt)
        return;
    Vector3 local = lookAt->localPosition();
    if (y > verticalVelocityLimit)
        local.y = lookAtHeightPos.x;
    if (y < verticalVelocityLimit)
        local.y = lookAtHeightPos.y;
    lookAt->SetLocalPosition(local);
}

void AIMovement::PlayerDeathSplat()
{
    if (anim) {
        anim->SetTrigger("Dead");
        anim->SetInteger("DeadInt", engine::Random::Range(0, 5));
    }
    const Vector3 scale = transform().localScale();
    engine::Tween::Scale(gameObject(), {scale.x, scale.y, 0.001f}, 0.2f);
}

void AIMovement::InvokeFail()
{
    if (UIManager::instance)
        UIManager::instance->TurnOnUIFail();
}

// The press is handled before the hold, so a drag starts at zero. A drag of 250 with
// touchSensitivity 2 gives 250 / 500 * 2 = 1, the full turn.
void AIMovement::CheckForTouchInput()
{
    const engine::InputSystem& input = gameObject().engine().input();
    if (input.pointerPressedThisFrame())
        startTouch = input.pointerPosition();
    if (input.pointerHeld())
        deltaTouch = (input.pointerPosition() - startTouch) / 500.0f * touchSensitivity;
    if (input.pointerReleasedThisFrame())
        deltaTouch = {0.0f, 0.0f};
}

void AIMovement::ActivateEffect()
{
    if (dashLines.size() < 2)
        return;
    Show(dashLines[0], isGrounded);
    Show(dashLines[1], !isGrounded);
}
