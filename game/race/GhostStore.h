#pragma once
#include "engine/core/EngineSystem.h"
#include "game/progress/LevelType.h"
#include "game/race/GhostTrack.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class RecordStore;
} // namespace engine

// The player's fastest ride of every planet and stage, kept as records beside the preference store
// (never in it: nothing done to a ghost touches the progress). Stages are named as the race display
// shows them, 1 to 10.
class GhostStore final : public engine::EngineSystem {
public:
    explicit GhostStore(std::unique_ptr<engine::RecordStore> records);
    ~GhostStore() override;

    // The running engine's ghosts, made on first use: in "<store path>.ghosts" beside its preference
    // store's file, in memory for a store without one.
    static GhostStore& Of(engine::Engine& engine);
    static std::string FolderOf(const std::string& storePath);

    // The kept ride of the stage, if there is one. One that is damaged is dropped, with one log line.
    std::optional<GhostTrack> Find(LevelType planet, int stage);
    // The ride becomes the stage's ghost. When the folder cannot take it, it is kept for the session
    // and one log line says so.
    bool Keep(const GhostTrack& track);
    // False, with why, when the ghost is still there afterwards.
    bool Drop(LevelType planet, int stage, std::string& why);
    // Every kept ghost, by planet and stage; damaged ones are dropped on the way, as Find does.
    std::vector<GhostTrack> All();

    // "Green", "HighGrass", ...; planet type 4, which has no key prefix, is "FallGuys".
    static std::string_view PlanetName(LevelType planet);
    // The planet of a name, letter case aside.
    static std::optional<LevelType> PlanetNamed(std::string_view name);
    static std::string RecordName(LevelType planet, int stage);

    engine::RecordStore& records() { return *store; }

private:
    std::optional<GhostTrack> Read(const std::string& name, LevelType planet, int stage);
    void Dropped(const std::string& name, const std::string& why);

    std::unique_ptr<engine::RecordStore> store;
};
