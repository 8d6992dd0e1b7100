#include "bench/HeadlessRace.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"

HeadlessRace::HeadlessRace(const content::RaceOptions& options, int buildIndex)
    : prefs(engine::PrefsStore::OpenInMemory()), game(std::make_unique<engine::Engine>())
{
    game->SetPrefs(prefs.get());
    engine::Random::InitState(1);
    if (!backend.Open(*game, {}, openError))
        return;
    game->GetOrAddSystem<engine::Renderer>().cullWithoutGraphics = false;
    game->scenes().SetBuildList(content::RaceBuildList(options));
    game->scenes().LoadScene(buildIndex);
}

HeadlessRace::~HeadlessRace()
{
    // The engine goes before the store it writes to, after the backend that drives it has let go.
    backend.Close();
    game.reset();
}

void HeadlessRace::RunFrames(int n)
{
    for (int i = 0; i < n; ++i)
        backend.RunFrame();
}
