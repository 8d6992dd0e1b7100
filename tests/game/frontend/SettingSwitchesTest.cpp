/*
 * Works the settings panel of an opened menu by taps and drags, then compares what the panel shows
 * with what the store holds. OpenPanel has to run before the other helpers, since switches() looks
 * for its component in the open menu; values meant to be read at opening are stored before it. The
 * switches are looked up by preference key, the same key under which the store keeps their values.
 */
#include "MenuFixture.h"

#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/SettingSwitches.h"
#include "game/progress/PrefKeys.h"

#include <string>

namespace menutest {
namespace {

class SettingsPanel : public MenuFixture {
protected:
    void OpenPanel()
    {
        OpenMenu();
        ASSERT_TRUE(Tap("SettingsButton"));
        Seconds(0.7);
        ASSERT_TRUE(menu().isSettingExpanded);
    }
    SettingSwitches& switches() { return *engine.FindObjectOfType<SettingSwitches>(true); }
    std::string Shown(const std::string& key) { return switches().Find(key)->state->text; }
    bool TapSwitch(const std::string& key) { return Tap(switches().Find(key)->button->gameObject()); }
    bool HasKey(const std::string& key) { return store->HasKey(key); }

    // A finger down on the slider's track at a fraction of its width, dragged to another, and lifted.
    void Slide(float from, float to)
    {
        engine::GameObject& track = switches().steering->gameObject();
        auto& ui = engine::UiSystem::Of(engine);
        engine::Vector2 centre, local, step;
        engine::Rect rect;
        ASSERT_TRUE(ui.ScreenCenter(track, centre));
        ASSERT_TRUE(ui.LocalPoint(track, centre + engine::Vector2{100, 0}, step, rect));
        // Asking for the local point 100 pixels right of the centre gives the scale, provided the
        // track's local origin is at its centre. With rect.x = -300, width 600 and step.x = 200, a
        // pixel is 2 units, so at(0) lies 150 pixels left of the centre and at(1) 150 right.
        const float unitsPerPixel = step.x / 100.0f;
        auto at = [&](float t) { return centre + engine::Vector2{(rect.x + t * rect.width) / unitsPerPixel, 0}; };
        engine.input().QueueEvent({engine::PointerEvent::Type::Down, at(from)});
        Frames(1);
        engine.input().QueueEvent({engine::PointerEvent::Type::Move, at(to)});
        Frames(1);
        engine.input().QueueEvent({engine::PointerEvent::Type::Up, at(to)});
        Frames(1);
    }
};

TEST_F(SettingsPanel, EachSwitchShowsItsDefaultStoresNothingUntilTappedThenFlips)
{
    OpenPanel();
    struct Case {
        const char* key;
        const char* shown;
    };
    for (Case c : {Case{PrefKeys::ReducedMotion, "OFF"}, Case{PrefKeys::ColourBlindSafe, "OFF"},
                   Case{PrefKeys::PauseOnFocusLoss, "ON"}, Case{PrefKeys::Ghost, "ON"}}) {
        EXPECT_EQ(Shown(c.key), c.shown) << c.key;
        EXPECT_FALSE(HasKey(c.key)) << c.key;
        const bool wasOn = std::string(c.shown) == "ON";
        // The first tap writes the opposite of the default and the second writes the default
        // itself, so the key stays in the store from then on. ReducedMotion is stored as 1, then
        // 0.
        ASSERT_TRUE(TapSwitch(c.key));
        EXPECT_EQ(Int(c.key), wasOn ? 0 : 1) << c.key;
        EXPECT_EQ(Shown(c.key), wasOn ? "OFF" : "ON") << c.key;
        ASSERT_TRUE(TapSwitch(c.key));
        EXPECT_EQ(Int(c.key), wasOn ? 1 : 0) << c.key;
        EXPECT_EQ(Shown(c.key), c.shown) << c.key;
    }
}

TEST_F(SettingsPanel, StoredValuesShowAndAValueThePanelNeverWritesReadsAsTheDefaultWithOneLine)
{
    store->SetInt(PrefKeys::ReducedMotion, 1);
    store->SetInt(PrefKeys::ColourBlindSafe, 7);
    store->SetInt(PrefKeys::PauseOnFocusLoss, 0);
    engine::LogCapture log;
    OpenPanel();
    EXPECT_EQ(Shown(PrefKeys::ReducedMotion), "ON");
    EXPECT_EQ(Shown(PrefKeys::ColourBlindSafe), "OFF");
    EXPECT_EQ(Shown(PrefKeys::PauseOnFocusLoss), "OFF");
    EXPECT_EQ(log.Count("ColourBlindSafe holds 7"), 1);
    EXPECT_EQ(Int(PrefKeys::ColourBlindSafe), 7) << "left as it was until the player picks";
    // The tap flips the OFF on show, not the stored number, so 7 gives way to 1.
    ASSERT_TRUE(TapSwitch(PrefKeys::ColourBlindSafe));
    EXPECT_EQ(Int(PrefKeys::ColourBlindSafe), 1);
}

TEST_F(SettingsPanel, LargerTextGrowsTheMenusTextAtOnceAndBackWhenSwitchedOff)
{
    OpenPanel();
    engine::Text& play = *engine::GameObject::Find("PlayButton")->transform().Find("Caption")->gameObject().GetComponent<engine::Text>();
    engine::UiPlacement where;
    ASSERT_TRUE(engine::UiSystem::Of(engine).Locate(play.gameObject(), where));
    // Measured once and used for every size below, so a difference in the fitted size comes from
    // textScale, not from a changed box.
    const engine::Vector2 box{where.rect.width, where.rect.height};
    EXPECT_FLOAT_EQ(play.FittedFontSize(box), play.fontSize);
    ASSERT_TRUE(TapSwitch(PrefKeys::LargerText));
    EXPECT_EQ(Int(PrefKeys::LargerText), 1);
    EXPECT_FLOAT_EQ(engine::UiSystem::Of(engine).textScale, 1.25f);
    EXPECT_GT(play.FittedFontSize(box), play.fontSize * 1.1f) << "play's caption has room to grow";
    ASSERT_TRUE(TapSwitch(PrefKeys::LargerText));
    EXPECT_FLOAT_EQ(play.FittedFontSize(box), play.fontSize);
}

TEST_F(SettingsPanel, TheSteeringSliderRunsFromHalfToDoubleInTenthsAndStoresAtOnce)
{
    OpenPanel();
    SettingSwitches& s = switches();
    EXPECT_EQ(s.steeringValue->text, "1.0\u00D7");
    EXPECT_FALSE(HasKey(PrefKeys::SteeringSensitivity));
    struct Case {
        float from, to;
        float value;
        const char* shown;
    };
    // A position t stands for 0.5 + 1.5 * t, rounded to a tenth and held within the range: 0.74
    // gives 1.61, so 1.6, and -0.5 gives -0.25, so 0.5.
    for (Case c : {Case{0.5f, 0.0f, 0.5f, "0.5\u00D7"}, Case{0.2f, 1.0f, 2.0f, "2.0\u00D7"},
                   Case{0.9f, 0.74f, 1.6f, "1.6\u00D7"}, Case{0.3f, -0.5f, 0.5f, "0.5\u00D7"}}) {
        Slide(c.from, c.to);
        EXPECT_NEAR(store->GetFloat(PrefKeys::SteeringSensitivity), c.value, 1e-5f) << c.to;
        EXPECT_EQ(s.steeringValue->text, c.shown) << c.to;
        // Fill and handle follow the rounded value, not the finger: 1.6 gives 1.1 / 1.5 = 0.733,
        // where the finger was let go at 0.74.
        EXPECT_NEAR(s.steering->fill->fillAmount, (c.value - 0.5f) / 1.5f, 1e-5f);
        EXPECT_FLOAT_EQ(s.steering->handle->GetComponent<engine::UiRect>()->anchorMin.x, (c.value - 0.5f) / 1.5f);
    }

    // A stored value shows when the menu opens again; one outside the range shows where it is read.
    store->SetFloat(PrefKeys::SteeringSensitivity, 1.3f);
    OpenPanel();
    EXPECT_EQ(switches().steeringValue->text, "1.3\u00D7");
    // 9.0 shows as the top of the range, yet opening the panel doesn't write the limited value
    // back.
    store->SetFloat(PrefKeys::SteeringSensitivity, 9.0f);
    OpenPanel();
    EXPECT_EQ(switches().steeringValue->text, "2.0\u00D7");
    EXPECT_FLOAT_EQ(store->GetFloat(PrefKeys::SteeringSensitivity), 9.0f);
}

} // namespace
} // namespace menutest
