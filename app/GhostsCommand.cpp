/*
 * Carries out the parsed ghosts command on a GhostStore: listing goes to out, complaints go to
 * err, and the result is the exit code. People count stages from 1 and the store from 0, so the
 * number shifts by one each way.
 */
#include "app/GhostsCommand.h"

#include "engine/core/OutsideText.h"
#include "engine/prefs/RecordStore.h"
#include "game/race/GhostStore.h"

#include <fmt/format.h>

#include <ostream>

namespace app {

namespace {

std::string Planets()
{
    std::string names;
    // Walks the LevelType values from 0 through waterLevel; a value added after that one would not
    // be named.
    for (int i = 0; i <= static_cast<int>(LevelType::waterLevel); ++i)
        names += (i ? ", " : "") + std::string(GhostStore::PlanetName(static_cast<LevelType>(i)));
    return names;
}

// Takes the store's stage number, so 0 is shown as "stage 1".
std::string Shown(LevelType planet, int stage)
{
    return std::string(GhostStore::PlanetName(planet)) + " stage " + std::to_string(stage + 1);
}

} // namespace

int RunGhostsCommand(const Options& o, GhostStore& ghosts, std::ostream& out, std::ostream& err)
{
    switch (o.ghostsAction) {
    case GhostsAction::List:
        for (const GhostTrack& ghost : ghosts.All())
            out << fmt::format("{} {} {:.2f} s\n", GhostStore::PlanetName(ghost.planet), ghost.stage + 1, ghost.rideTime);
        return 0;
    case GhostsAction::Delete: {
        auto planet = GhostStore::PlanetNamed(o.ghostsPlanet);
        if (!planet) {
            err << "downhill: no planet '" << engine::OutsideText::Printable(o.ghostsPlanet, 200) << "' (the planets are "
                << Planets() << ")\n";
            return 2;
        }
        const int stage = o.ghostsStage - 1;
        // Looked up before dropping, so a missing ghost gets its own message instead of a failed
        // deletion's.
        if (!ghosts.Find(*planet, stage)) {
            err << "downhill: no ghost of " << Shown(*planet, stage) << " is kept\n";
            return 1;
        }
        std::string why;
        if (!ghosts.Drop(*planet, stage, why)) {
            err << "downhill: the ghost of " << Shown(*planet, stage) << " was not deleted ("
                << engine::OutsideText::Printable(why) << ")\n";
            return 1;
        }
        return 0;
    }
    case GhostsAction::DeleteAll: {
        int code = 0;
        // One failure does not stop the rest; the code stays 1 even if later ghosts are deleted.
        for (const GhostTrack& ghost : ghosts.All()) {
            std::string why;
            if (!ghosts.Drop(ghost.planet, ghost.stage, why)) {
                err << "downhill: the ghost of " << Shown(ghost.planet, ghost.stage) << " was not deleted ("
                    << engine::OutsideText::Printable(why) << ")\n";
                code = 1;
            }
        }
        return code;
    }
    case GhostsAction::None: break;
    }
    return 0;
}

} // namespace app
