// A picture of every screen at every shape, for a person to look at. Not part of the suite; run it with
//   DOWNHILL_GALLERY=/tmp/gallery SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
//   build/release-tests/tests/test_game --gtest_also_run_disabled_tests --gtest_filter='ScreenGallery.*'
// (or under xvfb-run with a screen of at least 2400 pixels each way). PNGs are named <shape>-<screen>.png.
#include "ScreenTour.h"

#include "content/Content.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace contenttest;

std::string FileName(const ScreenShape& shape, const std::string& screen)
{
    std::string name = std::string(shape.name) + "-" + screen + ".png";
    for (char& c : name)
        if (c == ' ')
            c = '-';
    return name;
}

TEST(ScreenGallery, DISABLED_EveryScreenAtEveryShape)
{
    const char* dir = std::getenv("DOWNHILL_GALLERY");
    const std::filesystem::path out = dir && *dir ? dir : "downhill-gallery";
    std::filesystem::create_directories(out);
    const char* only = std::getenv("DOWNHILL_GALLERY_SCREEN"); // one screen by name, if set
    engine::Debug::SetConsoleEnabled(false);
    for (const ScreenShape& shape : kScreenShapes) {
        for (const TourScreen& screen : TourScreens()) {
            if (only && *only && screen.name != only)
                continue;
            auto store = engine::PrefsStore::OpenInMemory();
            for (const auto& [key, value] : screen.store)
                store->SetInt(key, value);
            auto game = std::make_unique<engine::Engine>();
            game->SetPrefs(store.get());
            engine::Random::InitState(1);
            engine::SdlBackend window;
            engine::BackendOptions options;
            options.width = shape.width;
            options.height = shape.height;
            options.hidden = true;
            options.vsync = false;
            options.resizable = false;
            std::string error;
            ASSERT_TRUE(window.Open(*game, options, error)) << error;
            game->scenes().SetBuildList(screen.legacy ? content::LegacyBuildList() : content::RaceBuildList());
            ASSERT_TRUE(game->scenes().LoadScene(screen.scene));
            screen.open(*game);
            const std::string path = (out / FileName(shape, screen.name)).string();
            EXPECT_TRUE(window.SaveScreenshot(path, error)) << error;
            window.Close();
            game.reset();
        }
    }
    engine::Debug::SetConsoleEnabled(true);
}

} // namespace
