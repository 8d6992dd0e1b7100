/*
 * Keeps one ride per planet and stage as a named record, such as "Lava-3" for stage index 2. Of
 * creates the store on first use, on disk or in memory, and later calls share it. Find and All
 * both go through Read, which decodes a record and checks that it belongs under its name. Records
 * that fail are removed through Dropped with a warning, so callers simply see no ghost.
 */
#include "game/race/GhostStore.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/OutsideText.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/RecordStore.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// The order must follow LevelType's values, as the position is cast to and from the enum. The
// names are part of the record names, so changing one cuts off the rides stored under it.
constexpr std::array<std::string_view, 11> kPlanetNames = {"Green", "Desert", "Lava",  "HighGrass", "FallGuys", "Krypto",
                                                           "Retro", "Candy",  "Snow",  "Forest",    "Water"};

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char above
               // 127 may be; hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Shown(LevelType planet, int stage)
{
    return std::string(GhostStore::PlanetName(planet)) + " stage " + std::to_string(stage + 1);
}

// The planet and stage a record's name stands for.
bool Parse(const std::string& name, LevelType& planet, int& stage)
{
    // Splits at the last dash: "Water-10" gives Water and stage index 9. The outputs are written
    // only on success.
    const std::size_t dash = name.rfind('-');
    if (dash == std::string::npos)
        return false;
    auto found = GhostStore::PlanetNamed(std::string_view(name).substr(0, dash));
    const std::string number = name.substr(dash + 1);
    // At most two digits, all of them 0 to 9, so stoi below can neither throw nor overflow.
    if (!found || number.empty() || number.size() > 2 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int shown = std::stoi(number);
    // Building the name again accepts only the exact spelling: PlanetNamed ignores case, but
    // "lava-3" and "Lava-03" both differ from "Lava-3" and are refused.
    if (shown < 1 || shown > 10 || GhostStore::RecordName(*found, shown - 1) != name)
        return false;
    planet = *found;
    stage = shown - 1;
    return true;
}

} // namespace

GhostStore::GhostStore(std::unique_ptr<engine::RecordStore> records) : store(std::move(records)) {}
GhostStore::~GhostStore() = default;

GhostStore& GhostStore::Of(engine::Engine& engine)
{
    if (GhostStore* ghosts = engine.GetSystem<GhostStore>())
        return *ghosts;
    // Chosen once, at the first call: rides go to a folder beside the preferences if those are
    // persistent, otherwise they last only as long as the store.
    const engine::PrefsStore* prefs = engine.prefs();
    auto records = prefs && prefs->isPersistent() ? engine::RecordStore::Open(FolderOf(prefs->path()))
                                                  : engine::RecordStore::OpenInMemory();
    return engine.AddSystem<GhostStore>(std::move(records));
}

std::string GhostStore::FolderOf(const std::string& storePath)
{
    return engine::RecordStore::FolderBeside(storePath, "ghosts");
}

std::string_view GhostStore::PlanetName(LevelType planet)
{
    const auto i = static_cast<std::size_t>(planet);
    // Values outside the table give an empty name, which Find uses to refuse an unknown planet.
    return i < kPlanetNames.size() ? kPlanetNames[i] : std::string_view();
}

std::optional<LevelType> GhostStore::PlanetNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kPlanetNames.size(); ++i)
        if (SameLetters(name, kPlanetNames[i]))
            return static_cast<LevelType>(i);
    return std::nullopt;
}

std::string GhostStore::RecordName(LevelType planet, int stage)
{
    return std::string(PlanetName(planet)) + "-" + std::to_string(stage + 1);
}

// Removes a record that can't be used, so the next lookup doesn't stumble over it again; if
// removal fails, the warning gives that reason as well. A name that doesn't parse is logged as it
// stands.
void GhostStore::Dropped(const std::string& name, const std::string& why)
{
    LevelType planet{};
    int stage = 0;
    const std::string what = Parse(name, planet, stage) ? "the ghost of " + Shown(planet, stage) : "ghost " + name;
    std::string removal;
    const bool gone = store->Remove(name, removal);
    const std::string where = store->isPersistent() ? " in " + engine::OutsideText::Printable(store->folder()) : "";
    engine::Debug::LogWarning("Ghosts: " + what + where + " was damaged (" + engine::OutsideText::Printable(why) + "); " +
                              (gone ? "dropped it" : "could not drop it (" + engine::OutsideText::Printable(removal) +
                                                         "), racing without it"));
}

std::optional<GhostTrack> GhostStore::Read(const std::string& name, LevelType planet, int stage)
{
    std::string bytes;
    std::string why;
    switch (store->Get(name, bytes, why)) {
    case engine::RecordStore::Found::No: return std::nullopt;
    // A failed read says nothing about the content, so the record stays and may be read another
    // time; only damaged ones are removed.
    case engine::RecordStore::Found::Unreadable:
        engine::Debug::LogWarning("Ghosts: cannot read the ghost of " + Shown(planet, stage) + " (" +
                                  engine::OutsideText::Printable(why) + "); racing without it");
        return std::nullopt;
    case engine::RecordStore::Found::Damaged: Dropped(name, why); return std::nullopt;
    case engine::RecordStore::Found::Yes: break;
    }
    GhostTrack track;
    if (!GhostTrack::Decode(bytes, track, why)) {
        Dropped(name, why);
        return std::nullopt;
    }
    // Intact data can still sit under the wrong name, for instance after a file was copied.
    // Without this check the ghost would ride another stage's track.
    if (track.planet != planet || track.stage != stage) {
        Dropped(name, "it holds the ride of " + Shown(track.planet, track.stage));
        return std::nullopt;
    }
    return track;
}

std::optional<GhostTrack> GhostStore::Find(LevelType planet, int stage)
{
    // Stage indices 0 to 9 match the 1 to 10 that Parse accepts in names.
    if (PlanetName(planet).empty() || stage < 0 || stage > 9)
        return std::nullopt;
    return Read(RecordName(planet, stage), planet, stage);
}

// Doesn't compare ride times: the caller decides that the track is worth keeping, as
// GhostRace::ReachedGate does. A failed write is logged and returned as false, so the race goes
// on.
bool GhostStore::Keep(const GhostTrack& track)
{
    std::string why;
    if (store->Put(RecordName(track.planet, track.stage), track.Encode(), why))
        return true;
    engine::Debug::LogWarning("Ghosts: could not keep the ghost of " + Shown(track.planet, track.stage) + " in " +
                              engine::OutsideText::Printable(store->folder()) + " (" +
                              engine::OutsideText::Printable(why) + "); it rides for this session only");
    return false;
}

// Unlike Keep, logs nothing itself: on failure the reason is left to the caller in why.
bool GhostStore::Drop(LevelType planet, int stage, std::string& why)
{
    return store->Remove(RecordName(planet, stage), why);
}

// Reads each record in full, so listing also removes damaged ones on the way.
std::vector<GhostTrack> GhostStore::All()
{
    std::vector<GhostTrack> tracks;
    for (const std::string& name : store->Names()) {
        LevelType planet{};
        int stage = 0;
        if (!Parse(name, planet, stage))
            continue; // not one of ours: left alone
        if (auto track = Read(name, planet, stage))
            tracks.push_back(std::move(*track));
    }
    // Sorted by numbers, not names: as text, "Lava-10" would come before "Lava-2".
    std::sort(tracks.begin(), tracks.end(), [](const GhostTrack& a, const GhostTrack& b) {
        return a.planet != b.planet ? a.planet < b.planet : a.stage < b.stage;
    });
    return tracks;
}
