#pragma once
#include "content/Content.h"
#include "engine/backend/HeadlessBackend.h"

#include <memory>
#include <string>

namespace engine {
class Engine;
class PrefsStore;
} // namespace engine

// A planet's race (the green planet's, build index 2, unless told) in a fresh headless engine, set up as
// `downhill --headless` sets it up: an in-memory store, random numbers from seed 1, the renderer's culling
// done as with a window. The scene is asked for at construction and loads in the first frame.
class HeadlessRace {
public:
    explicit HeadlessRace(const content::RaceOptions& options = {}, int buildIndex = 2);
    ~HeadlessRace();
    HeadlessRace(const HeadlessRace&) = delete;
    HeadlessRace& operator=(const HeadlessRace&) = delete;

    // False when the backend did not open; error() says why.
    bool ok() const { return backend.isOpen(); }
    const std::string& error() const { return openError; }

    engine::Engine& engine() { return *game; }
    void RunFrame() { backend.RunFrame(); }
    void RunFrames(int n);

private:
    std::unique_ptr<engine::PrefsStore> prefs;
    std::unique_ptr<engine::Engine> game;
    engine::HeadlessBackend backend;
    std::string openError;
};
