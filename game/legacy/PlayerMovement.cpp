/*
 * Runs the glider from touch input to the end of the level. Update probes the ground, then, only
 * while the shared game state is InGame, refreshes the effects and turns the drag into deltaTouch;
 * FixedUpdate hands the object to GliderSteps for the planar and then the vertical physics step.
 * Collisions with tagged objects finish the run through TurnOffPlayer, which sets the state to
 * Result and thereby stops both in-game paths. The fail screen follows by a delayed call, while
 * the success screen is raised at once.
 */
#include "game/legacy/PlayerMovement.h"


#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/timing/Tween.h"
#include "game/legacy/CoinCredit.h"
#include "game/legacy/GliderMotion.h"
#include "game/legacy/GliderSteps.h"
#include "game/legacy/SceneManagerScript.h"
#include "game/legacy/UIManager.h"
#include "game/legacy/ragdoll.h"
#include "game/services/HapticController.h"

#include <cmath>

engine::Ref<PlayerMovement> PlayerMovement::instance;

using engine::Vector3;

namespace {

// An unassigned reference is skipped, so callers can pass optional scene objects without testing
// them.
void Show(const engine::Ref<engine::GameObject>& object, bool on)
{
    if (object)
        object->SetActive(on);
}

// Gives null while no controller is registered, which is why each caller tests the pointer before
// using it.
HapticController* Haptics() { return HapticController::instance.get(); }

} // namespace

void PlayerMovement::Awake()
{
    if (!instance)
        instance = this;
}

void PlayerMovement::Start()
{
    // The body is looked up once and may be missing; FixedUpdate, TurnOffPlayer and the boost
    // launch all test it for null.
    playerBody = gameObject().GetComponent<engine::Rigidbody>();
    halfHeight = GliderMotion::HalfHeight(gameObject().GetComponent<engine::Collider>());
    defaultRotation = transform().rotation();
}

void PlayerMovement::Update()
{
    // Runs in every game state, and before the timer and the dash lines, which read isGrounded in
    // this same frame.
    GroundCheck();
    if (SceneManagerScript::gameState == GameStateEnum::InGame) {
        // Comes before gameStarted is set, so a glider that is airborne on its first in-game frame
        // has Grounded cleared at once, without the grace time.
        GroundedTimer();
        if (!gameStarted) {
            gameStarted = true;
            if (anim)
                anim->SetBool("Started", true);
        }
        ActivateEffect();
        CheckForTouchInput();
        isTouching = gameObject().engine().input().pointerHeld();
    }
    // Stays outside the state test, so the flat heading is kept current before the start and after
    // the finish too.
    forwardVector = GliderMotion::FlatForward(transform().forward());
}

void PlayerMovement::GroundCheck()
{
    const Vector3 position = transform().position();
    isGrounded = GliderMotion::ProbeGround(position, halfHeight + groundAllowance, isGrounded);
    // A second, longer probe for a camera that cares whether the glider is really up in the air.
    engine::RaycastHit hit;
    // No hit means airborne, and a hit on "Ground" means landed. A hit on something with another
    // tag leaves isInAir as it was.
    if (!engine::Physics::Raycast(position, Vector3::down(), hit, halfHeight + camCheckGroundAllowance))
        isInAir = true;
    else if (hit.gameObject->CompareTag("Ground"))
        isInAir = false;
}

void PlayerMovement::GroundedTimer()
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
        notGroundedTime += engine::Time::deltaTime();
        // The animator and trail react only after a full spell off the ground, so short hops don't
        // make them flicker. With groundCheckTime 0.25 and frames of 0.1 seconds the sum goes 0.1,
        // 0.2, 0.3, and the third frame switches them. Any grounded frame resets the sum.
        if (notGroundedTime >= groundCheckTime) {
            if (anim)
                anim->SetBool("Grounded", false);
            Show(trailEffect, false);
        }
    }
}

void PlayerMovement::ActivateEffect()
{
    // Both entries are indexed below, so a shorter list turns the effect off altogether. The first
    // shows on the ground and the second in the air, never both.
    if (dashLines.size() < 2)
        return;
    Show(dashLines[0], isGrounded);
    Show(dashLines[1], !isGrounded);
}

void PlayerMovement::CheckForTouchInput()
{
    const engine::InputSystem& input = gameObject().engine().input();
    // The order of the three tests matters. On the press frame the start is stored first, so the
    // drag begins at zero; on the release frame the last test overrides whatever the hold
    // computed. A drag of 250 units at sensitivity 2 gives 250 / 500 * 2 = 1.
    if (input.pointerPressedThisFrame())
        startTouch = input.pointerPosition();
    if (input.pointerHeld())
        deltaTouch = (input.pointerPosition() - startTouch) / 500.0f * touchSensitivity;
    if (input.pointerReleasedThisFrame())
        deltaTouch = {0.0f, 0.0f};
}

void PlayerMovement::FixedUpdate()
{
    // Outside InGame no step is applied, so setting the state to Result is enough to end the
    // glider's own motion.
    if (SceneManagerScript::gameState != GameStateEnum::InGame || !playerBody)
        return;
    const float dt = engine::Time::fixedDeltaTime();
    PlanarStep(dt);
    VerticalStep(dt);
}

void PlayerMovement::PlanarStep(float dt) { GliderSteps::Planar(*this, dt); }

void PlayerMovement::VerticalStep(float dt) { GliderSteps::Vertical(*this, dt); }

void PlayerMovement::OnCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject* other = collision.gameObject;
    if (!other)
        return;
    // The tag alone is not enough: the helper also judges the contact against the heading, and a
    // touch it turns down leaves the run going.
    if (other->CompareTag("Obstacle") && GliderMotion::HitsObstacleHead(collision, transform().forward())) {
        if (auto* h = Haptics())
            h->HapticHigh();
        // The delay leaves 2.2 seconds to watch the ragdoll fall before the fail screen covers it.
        Invoke("InvokeFail", 2.2f, [this] { InvokeFail(); });
        if (deathCamera)
            deathCamera->priority = 2;
        // The glider's body is stopped first; the model's bones are then released from rest.
        TurnOffPlayer();
        MakeRagdoll();
    }
    if (other->CompareTag("Finish")) {
        if (anim)
            anim->SetBool("Started", false);
        if (UIManager::instance)
            UIManager::instance->TurnOnUISuccess();
        if (auto* h = Haptics())
            h->HapticSuccess();
        TurnOffPlayer();
    }
    if (other->CompareTag("GameEnd")) {
        PlayerDeathSplat();
        if (auto* h = Haptics())
            h->HapticHigh();
        // A shorter wait than for an obstacle, since the flattening tween takes just 0.2 seconds
        // and no ragdoll is released.
        Invoke("InvokeFail", 1.0f, [this] { InvokeFail(); });
        TurnOffPlayer();
    }
}

void PlayerMovement::OnCollisionExit(const engine::Collision& collision)
{
    if (!collision.gameObject || !collision.gameObject->CompareTag("Boost") || !playerBody)
        return;
    if (auto* h = Haptics())
        h->HapticMedium();
    const float theta = engine::Random::Range(0.0f, 20.0f);
    const int length = engine::Random::Range(30, 50);
    // The launch is added to the current velocity, so the speed the glider brings to the pad is
    // kept.
    playerBody->SetVelocity(playerBody->velocity() + GliderMotion::BoostLaunch(theta, length));
}

void PlayerMovement::OnTriggerEnter(engine::Collider& other)
{
    if (!other.gameObject().CompareTag("Coin"))
        return;
    if (coinEffect)
        coinEffect->Play();
    // The coin is switched off, not destroyed, before it is credited.
    other.gameObject().SetActive(false);
    CollectCoin();
}

void PlayerMovement::CollectCoin() { CreditOneCoin(); }

void PlayerMovement::ChangePlayer(int characterNo)
{
    // Everything is hidden first, so at most one character shows afterwards. An index out of
    // range, such as -1, leaves them all hidden.
    for (const auto& character : characters)
        Show(character, false);
    if (characterNo >= 0 && characterNo < static_cast<int>(characters.size()))
        Show(characters[static_cast<size_t>(characterNo)], true);
}

void PlayerMovement::TurnOffPlayer()
{
    Show(trailEffect, false);
    if (dashLines.size() >= 2) {
        Show(dashLines[0], false);
        Show(dashLines[1], false);
    }
    // The state is static, so this ends the in-game work in Update and FixedUpdate alike.
    SceneManagerScript::gameState = GameStateEnum::Result;
    isTouching = false;
    if (playerBody)
        playerBody->SetVelocity(Vector3::zero());
}

void PlayerMovement::PlayerDeathSplat()
{
    if (anim) {
        anim->SetTrigger("Dead");
        anim->SetInteger("DeadInt", engine::Random::Range(0, 5));
    }
    // Only z shrinks, which flattens the model along its own forward axis; it stops at 0.001 so
    // that the scale never reaches zero.
    const Vector3 scale = transform().localScale();
    engine::Tween::Scale(gameObject(), {scale.x, scale.y, 0.001f}, 0.2f);
}

void PlayerMovement::MakeRagdoll()
{
    // The model has to be the first child; with no child, or with no ragdoll on it, nothing
    // happens.
    if (transform().childCount() == 0)
        return;
    if (auto* model = transform().GetChild(0)->gameObject().GetComponent<ragdoll>())
        model->isRagdoll(true);
}

void PlayerMovement::InvokeFail()
{
    if (UIManager::instance)
        UIManager::instance->TurnOnUIFail();
}

void PlayerMovement::DropToilet() { GliderSteps::DropCharacter(*this); }

void PlayerMovement::HitBird(engine::GameObject& bird)
{
    bird.SetActive(false);
    if (auto* h = Haptics())
        h->HapticMedium();
    GliderSteps::BirdLift(*this);
}

void PlayerMovement::LookAtHeightAdjust(float y)
{
    if (!lookAt)
        return;
    Vector3 local = lookAt->localPosition();
    // Two strict comparisons pick x above the limit and y below it. At exactly the limit the point
    // keeps its present height.
    if (y > verticalVelocityLimit)
        local.y = lookAtHeightPos.x;
    if (y < verticalVelocityLimit)
        local.y = lookAtHeightPos.y;
    lookAt->SetLocalPosition(local);
}
