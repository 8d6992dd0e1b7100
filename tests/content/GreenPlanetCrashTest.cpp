/*
 * Drives the green planet race with no autopilot, knocks or throws the rider off, and measures
 * what physics does with the ragdoll and the bicycle. Each test loads the race first, which waits
 * out the countdown and fills the shared player pointer, then triggers the fall through the
 * player. The two ragdoll tests next step the frames through one watcher that gathers worst
 * values, and hold these against limits; the wheel test reads the bicycle directly before and
 * after the strike.
 */
#include "ContentFixture.h"

#include "content/Content.h"
#include "content/race/TrackLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/race/BicycleController.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"
#include "game/race/RagdollManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using contenttest::ContentFixture;
using engine::Vector3;

class GreenPlanetCrash : public ContentFixture {
protected:
    void Load()
    {
        engine.scenes().SetBuildList(content::RaceBuildList({}));
        ASSERT_TRUE(engine.scenes().LoadScene(2));
        manager = GameManager::instance.get();
        player = manager->player->GetComponent<Player_Manger>();
        Frames(static_cast<int>(4.0 * 60)); // past the countdown
        ASSERT_TRUE(player->canRun);
    }

    // Watches a ragdoll for a while: lowest point against the track's surface, the worst drift of a
    // limb from where its joint holds it, the fastest body.
    struct Watch {
        // Negative means below the surface. The huge start value gives way to the first sample.
        float lowestAboveGround = 1e9f;
        float worstJointDrift = 0.0f;
        float fastest = 0.0f;
    };
    // Call it straight after the strike or throw: the limb positions at entry are the reference
    // for drift, and the frames are run in here. Values are sampled once a frame, so 6 seconds
    // give 360 samples.
    Watch WatchRagdoll(RagdollManager& ragdoll, double seconds)
    {
        const auto& layout = content::GreenTrackLayout();
        std::vector<Vector3> rest;
        for (const auto& body : ragdoll.rigidbodies)
            rest.push_back(body->transform().localPosition());
        Watch w;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            for (size_t b = 0; b < ragdoll.rigidbodies.size(); ++b) {
                engine::Rigidbody& body = *ragdoll.rigidbodies[b];
                const Vector3 p = body.transform().position();
                w.lowestAboveGround = std::min(w.lowestAboveGround, p.y - layout.SurfaceHeight(p.x, p.z));
                w.fastest = std::max(w.fastest, body.velocity().magnitude());
                // Drift is measured in local space, so a limb's parent tumbling down the track
                // adds nothing to it. Body 0 counts for height and speed only.
                if (b > 0) {
                    float d = Vector3::Distance(body.transform().localPosition(), rest[b]);
                    w.worstJointDrift = std::max(w.worstJointDrift, d);
                }
            }
        }
        return w;
    }
    // Both stay null until Load has run.
    GameManager* manager = nullptr;
    Player_Manger* player = nullptr;
};

TEST_F(GreenPlanetCrash, AStruckRiderFallsLikeABodyAndStaysOnTheGround)
{
    Load();
    RagdollManager& ragdoll = *player->ragdollManager;
    player->GotStruchByObstracle();
    const Watch w = WatchRagdoll(ragdoll, 6.0);
    EXPECT_GT(w.lowestAboveGround, -0.3f) << "no limb sinks into the ground";
    EXPECT_LT(w.worstJointDrift, 0.3f) << "no limb leaves its joint";
    EXPECT_LT(w.fastest, 60.0f) << "nothing flies off";
    EXPECT_LT(ragdoll.hips->velocity().magnitude(), 1.0f) << "stiff: it lies still";
}

TEST_F(GreenPlanetCrash, TheHardestFinishThrowNeitherTunnelsNorTearsTheBodyApart)
{
    Load();
    RagdollManager& ragdoll = *player->ragdollManager;
    // Set before the throw, and far longer than a usual flight, to get the hardest one. The limit
    // of 260 below leaves about 54 above the launch speed.
    player->totalAirTime = 60.0f; // 350 / 1.7: about 206 units a second
    player->ThrowPlayer();
    const Watch w = WatchRagdoll(ragdoll, 5.0);
    EXPECT_GT(w.lowestAboveGround, -0.5f);
    EXPECT_LT(w.worstJointDrift, 0.8f) << "a leg 1.8 long gives a little as it slams into a ramp at 170";
    EXPECT_LT(w.fastest, 260.0f);
}

TEST_F(GreenPlanetCrash, TheWheelsRollWithTheGroundSpeedAndStopWithTheStruckBicycle)
{
    Load();
    BicycleController& kit = *player->gameObject().GetComponent<BicycleController>();
    ASSERT_EQ(kit.wheelModels.size(), 2u);
    bool checked = false;
    for (int i = 0; i < 120 && !checked; ++i) {
        Frames(1);
        if (!kit.wheels[0]->isGrounded() || !kit.wheels[1]->isGrounded())
            continue;
        const float speed = Vector3::Dot(player->m_Rigidbody->velocity(), player->transform().forward());
        if (speed < 50.0f)
            continue;
        // Speed over radius is radians a second, turned into degrees: 50 units a second on a
        // radius of 1 would give about 2865.
        EXPECT_NEAR(kit.spinRate, speed / kit.wheelRadius * engine::Mathf::Rad2Deg, 1.0f);
        const float before = kit.spin;
        Frames(1);
        // Only a change is asked for, so an angle that wraps round passes too.
        EXPECT_NE(kit.spin, before) << "the drawn wheels turn";
        checked = true;
    }
    // Without this, a ride that never met both conditions within 120 frames would pass unchecked.
    ASSERT_TRUE(checked) << "the rider rolled on both wheels";
    player->GotStruchByObstracle();
    Frames(2);
    EXPECT_EQ(kit.spinRate, 0.0f) << "the bicycle stops where it is";
    EXPECT_NEAR(kit.lean, 0.0f, 18.0f);
}

} // namespace
