// The race display photographed in a real window, its meaningful colours seen as protanopia,
// deuteranopia and tritanopia see them: with the colour-blind-safe setting every multiplier zone, the
// air gauge against its track and the status colours stay apart.
#include "ColourVision.h"

#include "content/Content.h"
#include "content/race/HudKit.h"
#include "engine/backend/SdlBackend.h"
#include "engine/backend/TestDisplay.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/PrefKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using colourvision::Rgb8;
using colourvision::Vision;
using engine::Vector2;

// Two colours that sit side by side, or stand for different things, are this far apart at least.
constexpr double kMinDifference = 30.0;
// Neighbouring zones differ in lightness too, not in hue alone.
constexpr double kMinNeighbourContrast = 1.8;
// The gauge's fill against the ring it has still to fill.
constexpr double kMinGaugeContrast = 3.0;

Rgb8 Of(const engine::Color& c)
{
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

class Photo {
public:
    Photo(std::vector<std::uint8_t> rgba, int w, int h) : pixels(std::move(rgba)), width(w), height(h) {}
    // The median of a small square around a pixel, channel by channel: a stray edge pixel does not count.
    Rgb8 At(Vector2 p) const
    {
        std::vector<std::uint8_t> r, g, b;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = std::clamp(static_cast<int>(p.x) + dx, 0, width - 1);
                const int y = std::clamp(static_cast<int>(p.y) + dy, 0, height - 1);
                const size_t i = (static_cast<size_t>(y) * width + x) * 4;
                r.push_back(pixels[i]);
                g.push_back(pixels[i + 1]);
                b.push_back(pixels[i + 2]);
            }
        auto median = [](std::vector<std::uint8_t>& v) {
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        return {median(r), median(g), median(b)};
    }

private:
    std::vector<std::uint8_t> pixels;
    int width, height;
};

class ColourBlindHud : public testing::Test {
protected:
    void Open(bool safe)
    {
        engine::Debug::SetConsoleEnabled(false);
        std::string error;
        ASSERT_TRUE(testing_display::EnsureDisplay(error)) << error;
        store = engine::PrefsStore::OpenInMemory();
        if (safe)
            store->SetInt(PrefKeys::ColourBlindSafe, 1);
        engine = std::make_unique<engine::Engine>();
        engine->SetPrefs(store.get());
        engine->GetOrAddSystem<engine::PhysicsWorld>();
        engine::BackendOptions options;
        options.width = 540;
        options.height = 960;
        options.hidden = true;
        options.vsync = false;
        backend = std::make_unique<engine::SdlBackend>();
        ASSERT_TRUE(backend->Open(*engine, options, error)) << error;
        engine->scenes().SetBuildList(content::RaceBuildList());
        ASSERT_TRUE(engine->scenes().LoadScene(2));
        engine->RunFrames(10, 1.0 / 60.0);
        ui = UI_Manager::instance.get();
        ASSERT_NE(ui, nullptr);
    }
    void TearDown() override
    {
        if (backend)
            backend->Close();
        backend.reset();
        engine.reset();
        engine::Debug::SetConsoleEnabled(true);
    }

    Photo Take()
    {
        auto& renderer = engine->GetOrAddSystem<engine::Renderer>();
        renderer.Render();
        int w = 0, h = 0;
        auto pixels = renderer.ReadPixels(w, h);
        return Photo(std::move(pixels), w, h);
    }
    // A window pixel at a point of an object's rectangle, given as fractions of it from its centre.
    Vector2 PointOf(engine::GameObject& object, Vector2 fraction)
    {
        auto& uiSystem = engine::UiSystem::Of(*engine);
        Vector2 centre, local;
        engine::Rect rect;
        EXPECT_TRUE(uiSystem.ScreenCenter(object, centre)) << object.name;
        EXPECT_TRUE(uiSystem.LocalPoint(object, centre + Vector2{100, 0}, local, rect));
        const float pixelsPerUnit = 100.0f / (local.x - rect.center().x);
        return centre + Vector2{fraction.x * rect.width * pixelsPerUnit, -fraction.y * rect.height * pixelsPerUnit};
    }
    std::vector<engine::GameObject*> Zones()
    {
        std::vector<engine::GameObject*> zones;
        for (engine::Image* image : ui->rewardPallet->GetComponentsInChildren<engine::Image>(true))
            if (image->gameObject().name.size() == 2 && image->gameObject().name[0] == 'x')
                zones.push_back(&image->gameObject());
        return zones;
    }

    // The zones left to right (away from their captions), and the gauge's fill and track half-filled.
    struct Seen {
        std::vector<Rgb8> zones;
        Rgb8 filled, unfilled;
    };
    Seen Photograph()
    {
        Seen seen;
        engine::GameObject& gauge = ui->airTimeCounter->gameObject();
        gauge.SetActive(true);
        ui->airTimeCounter->fillAmount = 0.5f; // from the top, clockwise: the right half
        Photo race = Take();
        // Halfway through the ring, between the hole and the rim.
        seen.filled = race.At(PointOf(gauge, {0.45f, 0.0f}));
        seen.unfilled = race.At(PointOf(gauge, {-0.45f, 0.0f}));
        gauge.SetActive(false);

        ui->rewardPallet->SetActive(true);
        Photo pallet = Take();
        for (engine::GameObject* zone : Zones())
            seen.zones.push_back(pallet.At(PointOf(*zone, {0.38f, 0.0f})));
        return seen;
    }

    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::SdlBackend> backend;
    UI_Manager* ui = nullptr;
};

TEST_F(ColourBlindHud, TheSafeZonesGaugeAndStatusColoursStayApartForEveryCommonDeficiency)
{
    Open(true);
    const Seen seen = Photograph();
    ASSERT_EQ(seen.zones.size(), 5u); // x2 x3 x5 x3 x2
    const auto& safe = content::hudkit::ColourBlindSafeColours();
    for (Vision v : colourvision::kDeficiencies) {
        const char* name = colourvision::Name(v);
        for (size_t i = 0; i + 1 < seen.zones.size(); ++i) {
            EXPECT_GE(colourvision::Difference(seen.zones[i], seen.zones[i + 1], v), kMinDifference) << name << " zone " << i;
            EXPECT_GE(colourvision::Contrast(seen.zones[i], seen.zones[i + 1], v), kMinNeighbourContrast)
                << name << " zone " << i;
        }
        EXPECT_GE(colourvision::Difference(seen.zones[0], seen.zones[2], v), kMinDifference) << name << " x2 and x5";
        EXPECT_GE(colourvision::Difference(seen.filled, seen.unfilled, v), kMinDifference) << name << " gauge";
        EXPECT_GE(colourvision::Contrast(seen.filled, seen.unfilled, v), kMinGaugeContrast) << name << " gauge";
        const Rgb8 status[] = {Of(safe.good), Of(safe.bad), Of(safe.warn)};
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                EXPECT_GE(colourvision::Difference(status[a], status[b], v), kMinDifference) << name << " status " << a << b;
    }
    // What the photograph shows is the safe set, and the status texts wear its status colours.
    EXPECT_LT(colourvision::Difference(seen.zones[2], Of(safe.zones[2]), Vision::Normal), 3.0);
    auto colourOf = [](engine::GameObject& root, const std::string& name) {
        for (engine::Text* t : root.GetComponentsInChildren<engine::Text>(true))
            if (t->gameObject().name == name)
                return t->color;
        return engine::Color::clear();
    };
    EXPECT_EQ(colourOf(*ui->rewardPallet, "Title"), safe.good);
    EXPECT_EQ(colourOf(*ui->failUI, "Title"), safe.bad);
    EXPECT_EQ(colourOf(*ui->winUI, "Title"), safe.warn);
    EXPECT_EQ(colourOf(*ui->levelStartCountdown, "GO!"), safe.good);
    EXPECT_EQ(colourOf(*ui->levelStartCountdown, "3"), safe.bad);
    EXPECT_EQ(ui->progressbarFill->color, safe.progressFill);
}

TEST_F(ColourBlindHud, WithTheSettingOffTheDisplayKeepsItsDesignedColours)
{
    Open(false);
    const Seen seen = Photograph();
    ASSERT_EQ(seen.zones.size(), 5u);
    const auto& designed = content::hudkit::DesignedColours();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT(colourvision::Difference(seen.zones[i], Of(designed.zones[i]), Vision::Normal), 3.0) << i;
    EXPECT_LT(colourvision::Difference(seen.filled, Of(designed.gaugeFill), Vision::Normal), 3.0);
}

} // namespace
