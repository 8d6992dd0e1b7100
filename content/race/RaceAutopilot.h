#pragma once
#include "engine/core/Behaviour.h"
#include "content/race/ScreenTapper.h"
#include "engine/math/Vector.h"

namespace content {

// Plays the player's rider through the touch screen alone, as a finger would: on the ground it holds
// and drags to head for the middle of the track and around obstacles its rays see ahead; in the air it
// lets go, and holds again to dive once a flight has lasted long enough. The screens over the race (ads,
// result screens) it taps through with its ScreenTapper, finger off the rider meanwhile. Logs its
// progress, and at every gate and the finish the place it crossed in and how often its place changed on
// the way.
class RaceAutopilot final : public engine::Behaviour {
public:
    // Rides straight into the first obstacle it can reach, once in a run of the program, to show the way
    // back through the fail screen's respawn.
    bool crashIntoFirstObstacle = false;
    float lookAhead = 320.0f;   // units ahead at which the heading aims for the target line
    float maxHeading = 22.0f;   // degrees either side of straight down the track
    float rayLength = 240.0f;
    float riderHalfWidth = 9.0f; // from the middle line to the edge of handlebar and rider, with a margin
    float dodgeWidth = 160.0f;  // sideways step taken around an obstacle
    float dodgeTime = 1.5f;     // seconds a dodge is kept
    float diveAfter = 2.15f;    // seconds of flight: past the flip and the landing boost
    float logInterval = 3.0f;   // seconds of game time between progress lines
    // A poor line, for measuring the bots against: swings this far either side of the middle (0: rides
    // the middle), across and back every weavePeriod seconds.
    float weave = 0.0f;
    float weavePeriod = 6.0f;

    void Update() override;

private:
    void Press(engine::Vector2 at);
    void MoveTo(engine::Vector2 at);
    void Release();
    float TargetX(const engine::Vector3& position, float yaw);
    bool FirstObstacleAhead(const engine::Vector3& position, engine::Vector3& at);
    bool WantsCrash() const;
    void CountPlaces(int stage, int place, int riders, bool running, bool finished);

    bool down = false;
    bool pressSeen = false;
    engine::Vector2 pointer{};
    float slopePitch = 0.0f; // the rider's pitch on the ground, degrees
    float dodgeX = 0.0f;
    float dodgeUntil = -1.0f;
    float nextLog = 0.0f;
    // Strikes ridden on purpose in this run of the program: a replay reloads the scene and this driver.
    static int crashesDone;
    bool struckSeen = false;
    // The stage ridden and the changes of place seen on it, from the start (or the respawn) to its gate.
    int placeStage = -1;
    int place = 0;
    int placeChanges = 0;
    bool finishLogged = false;
    ScreenTapper screens;
};

} // namespace content
