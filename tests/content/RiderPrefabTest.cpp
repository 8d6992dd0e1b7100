/*
 * Builds the player's rider and the bots' riders from their prefabs and checks the object tree
 * that results: tuning values carried over, references between components, and the resting state
 * of the characters and their ragdolls. Each test goes through Make, which instantiates one rider
 * and hands back its Player_Manger; from there the test walks to the rider object and its
 * children. No frames are run between building and checking, so the assertions describe a rider as
 * it stands before the race has moved anything.
 */
#include "ContentFixture.h"

#include "content/race/RiderCharacters.h"
#include "content/race/RiderPrefab.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/race/BotHandler.h"
#include "game/race/CollisionHandler.h"
#include "game/race/Player_Manger.h"
#include "game/race/RagdollManager.h"

#include <set>

namespace {

using contenttest::ContentFixture;
using engine::GameObject;
namespace Layer = engine::Layer;

class RiderPrefab : public ContentFixture {
protected:
    // The prefab must carry a Player_Manger on its root, because the component is looked up there
    // and dereferenced directly. The reference points into the running engine, so it is good only
    // while the rider exists.
    Player_Manger& Make(const engine::Prefab& prefab)
    {
        engine.BeginBatch();
        GameObject& rider = engine::Instantiate(prefab);
        engine.EndBatch();
        return *rider.GetComponent<Player_Manger>();
    }
    // The same object feeds the prefab and the expectations, so a changed default tuning value
    // does not break the comparisons.
    content::RiderTuning tuning;
};

TEST_F(RiderPrefab, PlayerRiderHasEveryFieldTheSceneSupplies)
{
    Player_Manger& pm = Make(content::PlayerRiderPrefab(tuning));
    GameObject& rider = pm.gameObject();
    EXPECT_FALSE(pm.isBotControlled);
    EXPECT_EQ(pm.clampVelocity, tuning.clampVelocity);
    EXPECT_EQ(pm.boost, tuning.boost);
    EXPECT_EQ(pm.landingBoost, 1.0f);
    EXPECT_GT(pm.groundCheckDistance, 0.0f);
    EXPECT_GT(pm.rotateSensitivity, 0.0f);
    EXPECT_GT(pm.isInAirCheckTimeCheckTime, 0.0f);
    EXPECT_EQ(pm.groundCheckLayer, engine::LayerMask::Of(Layer::Ground));
    EXPECT_EQ(pm.obstracleLayer, engine::LayerMask::Of(Layer::Obstracle));

    // Asserted rather than expected, since wheels 0 and 1 are indexed further down.
    ASSERT_EQ(pm.wheels.size(), 2u);
    for (auto& w : pm.wheels) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->attachedRigidbody(), rider.GetComponent<engine::Rigidbody>());
    }
    // The order of the list carries meaning: wheel 0 is the one further forward along +z.
    EXPECT_GT(pm.wheels[0]->transform().localPosition().z, pm.wheels[1]->transform().localPosition().z);
    ASSERT_TRUE(pm.mesh);
    EXPECT_TRUE(pm.mesh->transform().IsChildOf(rider.transform()));
    ASSERT_TRUE(pm.ui);
    ASSERT_TRUE(pm.posNoUI);
    // A direct child, not just a descendant, so whatever happens to the ui object's transform
    // carries posNoUI with it.
    EXPECT_EQ(pm.posNoUI->transform().parent(), &pm.ui->transform());
    for (auto* effect : {pm.dust.get(), pm.speedParticles.get(), pm.boostParameters.get(), pm.confetti.get()})
        EXPECT_NE(effect, nullptr);
    ASSERT_TRUE(pm.landEffect);
    EXPECT_TRUE(pm.landEffect->clip);
    // The landing sound has its clip ready but must stay silent when the rider appears.
    EXPECT_FALSE(pm.landEffect->playOnAwake);
    ASSERT_TRUE(pm.ragdollMaterialBouncy);
    ASSERT_TRUE(pm.ragdollMaterialStiff);
    EXPECT_GT(pm.ragdollMaterialBouncy->bounciness, pm.ragdollMaterialStiff->bounciness);

    auto* body = rider.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic) << "riders stand until the race starts them";
    const auto probes = rider.GetComponentsInChildren<CollisionHandler>(true);
    // One probe per tuned position; the count follows the tuning rather than a fixed number.
    EXPECT_EQ(probes.size(), tuning.probePositions.size());
    for (const CollisionHandler* probe : probes) {
        // Compared by address: the probe must point at this very instance.
        EXPECT_EQ(probe->player_Manger.get(), &pm) << "each probe finds its rider";
        EXPECT_EQ(probe->collisionLayers, engine::LayerMask::Of(engine::Layer::Obstracle));
        EXPECT_GT(probe->collsionRadius, 0.0f);
    }
    EXPECT_EQ(rider.GetComponent<BotHandler>(), nullptr);
}

TEST_F(RiderPrefab, ElevenCharactersEachAnimatedWithAKinematicRagdollShowingOnlyTheChosenOne)
{
    Player_Manger& pm = Make(content::PlayerRiderPrefab(tuning));
    ASSERT_EQ(pm.characters.size(), static_cast<size_t>(content::kCharacterCount));
    // A set drops duplicates, so two looks sharing a feature would leave it one short of the
    // character count.
    std::set<content::CharacterFeature> features;
    for (const auto& look : content::CharacterLooks())
        features.insert(look.feature);
    EXPECT_EQ(features.size(), static_cast<size_t>(content::kCharacterCount)) << "one feature each";

    for (size_t i = 0; i < pm.characters.size(); ++i) {
        GameObject& c = *pm.characters[i];
        // Exactly the character at characterIndex is switched on. The others exist but are
        // inactive, which is why the searches below pass true to reach their parts as well.
        EXPECT_EQ(c.activeSelf(), static_cast<int>(i) == pm.characterIndex) << i;
        EXPECT_TRUE(c.transform().IsChildOf(pm.mesh->transform()));
        auto* animator = c.GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        const auto& controller = *animator->runtimeAnimatorController;
        // FindParameter reports a missing name with a negative index, so 0 is a valid find.
        for (const char* p : {"GameStarted", "Run", "Flip", "HitObstracleStick"})
            EXPECT_GE(controller.FindParameter(p), 0) << p;
        EXPECT_NE(c.GetComponent<RagdollManager>(), nullptr);
        auto bodies = c.GetComponentsInChildren<engine::Rigidbody>(true);
        ASSERT_EQ(bodies.size(), content::kRagdollParts.size());
        // The hips must be the first body the search meets, ahead of the limbs.
        EXPECT_EQ(bodies.front()->gameObject().name, "Hips");
        for (auto* b : bodies)
            EXPECT_TRUE(b->isKinematic);
        for (auto* collider : c.GetComponentsInChildren<engine::Collider>(true))
            EXPECT_FALSE(collider->enabled) << "ragdoll colliders wait for a crash";
        // Parts joined into one tree need one joint fewer than there are bodies: the root part
        // hangs from nothing.
        EXPECT_EQ(c.GetComponentsInChildren<engine::CharacterJoint>(true).size(), content::kRagdollParts.size() - 1);
    }
    // The first active animator below the rider is the chosen character's, sitting on the seat.
    auto* first = pm.gameObject().GetComponentInChildren<engine::Animator>();
    // This search leaves out the true argument, so the inactive characters are passed over even
    // where they come earlier in the tree.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->gameObject(), pm.characters[static_cast<size_t>(pm.characterIndex)].get());
    EXPECT_EQ(first->transform().parent()->gameObject().name, content::kRiderSeatName);
}

TEST_F(RiderPrefab, BotsAreBotControlledWithTheirDriver)
{
    // Both settings are built in the same scene, and each rider is checked through its own
    // Player_Manger, so the first one standing there does not disturb the second.
    for (bool preActive : {false, true}) {
        Player_Manger& pm = Make(content::BotRiderPrefab(tuning, preActive));
        EXPECT_TRUE(pm.isBotControlled);
        auto* driver = pm.gameObject().GetComponent<BotHandler>();
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->isPreActive, preActive);
        EXPECT_EQ(pm.wheels.size(), 2u);
        EXPECT_TRUE(pm.dust && pm.boostParameters && pm.mesh);
    }
}

} // namespace
