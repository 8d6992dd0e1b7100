#pragma once
#include "content/Content.h"
#include "content/race/RaceTuning.h"
#include "game/progress/LevelType.h"

namespace engine {
class Scene;
}

namespace content {

// The race scene of planet 0: the track, the player and five bots, the race controller, touch input, the
// race display with its countdown, sun, sky and fog, and the race camera.
void BuildGreenPlanet(engine::Scene& scene, const RaceOptions& options, const RaceTuning& tuning = GreenRaceTuning());
// The race on any planet: its palette's track and look, its effect, its gates, its bots' tuning (or the
// one given).
void BuildRacePlanet(engine::Scene& scene, LevelType type, const RaceOptions& options);
void BuildRacePlanet(engine::Scene& scene, LevelType type, const RaceOptions& options, const RaceTuning& tuning);
// The designer's tuning as the player's settings change it: steering sensitivity and reduced motion.
RaceTuning PlayerTuned(const RaceTuning& designed);

} // namespace content
