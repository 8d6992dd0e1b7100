#include "MenuFixture.h"

#include <algorithm>

namespace menutest {
namespace {

class ButtonPulse : public MenuFixture {
protected:
    struct Span {
        float low = 1e9f, high = -1e9f;
    };
    // The scale each pulsing button runs through over one whole cycle of its pulse.
    std::vector<Span> OneCycle(const std::vector<engine::GameObject*>& buttons)
    {
        std::vector<Span> spans(buttons.size());
        for (int frame = 0; frame < static_cast<int>(1.0 / kDt); ++frame) {
            Frames(1);
            for (size_t i = 0; i < buttons.size(); ++i) {
                const float s = buttons[i]->transform().localScale().x;
                spans[i].low = std::min(spans[i].low, s);
                spans[i].high = std::max(spans[i].high, s);
            }
        }
        return spans;
    }
};

// The roster hides the play button mid-pulse (the ad button stays up beside the coins); each time it
// comes back, both pulse between the same two sizes as the first time, never from where a pulse was cut off.
TEST_F(ButtonPulse, OpeningAndClosingTheRosterLeavesThePulseWhereItWas)
{
    const content::MenuTuning tuning;
    OpenMenu(tuning);
    const std::vector<engine::GameObject*> buttons = {engine::GameObject::Find("PlayButton"),
                                                      engine::GameObject::Find("Get10Coins")};
    ASSERT_TRUE(buttons[0] && buttons[1]);
    for (const Span& s : OneCycle(buttons)) {
        EXPECT_NEAR(s.low, 1.0f, 0.01f);
        EXPECT_NEAR(s.high, tuning.playPulse, 0.01f);
    }
    // Cut off at different points of the pulse: a quarter, most of the way up, on the way down.
    for (double shownFor : {0.1, 0.3, 0.6, 0.2, 0.4}) {
        SCOPED_TRACE(shownFor);
        Seconds(shownFor);
        navigation().OpenRoster();
        Seconds(0.5);
        navigation().CloseRoster();
        EXPECT_FLOAT_EQ(buttons[0]->transform().localScale().x, 1.0f) << "play comes back at its own size";
        for (const Span& s : OneCycle(buttons)) {
            EXPECT_NEAR(s.low, 1.0f, 0.01f);
            EXPECT_NEAR(s.high, tuning.playPulse, 0.01f);
        }
    }
}

} // namespace
} // namespace menutest
