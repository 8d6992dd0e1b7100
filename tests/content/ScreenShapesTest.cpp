// Every screen of the game at the shapes of a tall and a taller phone, a tablet and a landscape window,
// read from the interface itself: each button lies on the screen, can be pressed where it is, and stays
// clear of the others; each label fits its box at (near) its size, on the screen and on the panels it
// sits on, clear of the other labels; and the pieces each screen names stay apart.
#include "ContentFixture.h"
#include "ScreenTour.h"

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/progress/PrefKeys.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

using contenttest::ContentFixture;
using contenttest::kScreenShapes;
using contenttest::ScreenShape;
using contenttest::TourScreen;
using engine::GameObject;
using engine::Rect;
using engine::UiPlacement;

constexpr float kSlack = 1.0f;        // window pixels of rounding allowed at an edge
constexpr float kLeastFit = 0.8f;     // a label may shrink to fit, but only a little

bool Inside(const Rect& inner, const Rect& outer, float slack = kSlack)
{
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMax() <= outer.yMax() + slack;
}

// Overlapping by more than rounding.
bool Overlap(const Rect& a, const Rect& b)
{
    const Rect both = a.Intersection(b);
    return both.width > kSlack && both.height > kSlack;
}

std::string Show(const Rect& r) { return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.width, r.height); }

std::string PathOf(const GameObject& go)
{
    std::string path = go.name;
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

bool IsUnder(const GameObject& go, const GameObject& ancestor)
{
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor)
            return true;
    return false;
}

// The shown object of that name, or whose path ends in it.
GameObject* FindShown(engine::Engine& e, const std::string& name)
{
    for (engine::UiRect* r : e.FindObjectsOfType<engine::UiRect>()) {
        const std::string path = PathOf(r->gameObject());
        if (r->gameObject().name == name || path == name ||
            (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
             path[path.size() - name.size() - 1] == '/'))
            return &r->gameObject();
    }
    return nullptr;
}

class ScreenShapes : public ContentFixture, public testing::WithParamInterface<size_t> {
protected:
    const TourScreen& Screen() const { return contenttest::TourScreens()[GetParam()]; }

    void Open(bool largerText = false)
    {
        const TourScreen& s = Screen();
        for (const auto& [key, value] : s.store)
            store->SetInt(key, value);
        if (largerText)
            store->SetInt(PrefKeys::LargerText, 1);
        engine::Random::InitState(1);
        engine.scenes().SetBuildList(s.legacy ? content::LegacyBuildList() : content::RaceBuildList());
        ASSERT_TRUE(engine.scenes().LoadScene(s.scene));
        s.open(engine);
    }

    engine::UiSystem& Ui() { return engine::UiSystem::Of(engine); }

    // What is drawn over the object's middle and takes presses there, when it is drawn after the object.
    bool CoveredAt(const GameObject& go, const UiPlacement& p, engine::Vector2 at)
    {
        engine::Graphic* top = Ui().Raycast(at);
        if (!top || IsUnder(top->gameObject(), go))
            return false;
        UiPlacement topPlace;
        return Ui().Locate(top->gameObject(), topPlace) && topPlace.order > p.order;
    }

    // The nearest shown image a label sits on, and where it is.
    GameObject* PanelUnder(const GameObject& go, UiPlacement& where)
    {
        for (const engine::Transform* a = go.transform().parent(); a; a = a->parent()) {
            const auto* panel = a->gameObject().GetComponent<engine::Image>();
            if (panel && panel->isActiveAndEnabled() && panel->drawColor().a > 0.05f && Ui().Locate(a->gameObject(), where))
                return &a->gameObject();
        }
        return nullptr;
    }

    // Returns how many labels are drawn larger than their own size.
    int Check(const ScreenShape& shape)
    {
        int grown = 0;
        const std::string where = fmt::format("{} at {}x{}", Screen().name, shape.width, shape.height);
        const Rect window(0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height));

        struct Placed {
            GameObject* go;
            UiPlacement p;
            Rect box; // window pixels: a button's rectangle in view, a label's lines
        };
        std::vector<Placed> buttons;
        for (engine::Button* b : engine.FindObjectsOfType<engine::Button>()) {
            UiPlacement p;
            if (!b->isActiveAndEnabled() || !Ui().Locate(b->gameObject(), p) || p.visible.empty())
                continue;
            EXPECT_TRUE(Inside(p.visible, window)) << where << ": the button " << PathOf(b->gameObject()) << " "
                                                    << Show(p.visible) << " runs off the screen";
            engine::Graphic* hit = Ui().Raycast(p.visible.center());
            const bool pressable = hit && hit->gameObject().GetComponentInParent<engine::Button>() == b;
            if (pressable)
                buttons.push_back({&b->gameObject(), p, p.visible});
            else if (!CoveredAt(b->gameObject(), p, p.visible.center()))
                ADD_FAILURE() << where << ": the button " << PathOf(b->gameObject()) << " cannot be pressed at its middle";
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(buttons[i].box, buttons[j].box))
                    << where << ": the buttons " << PathOf(*buttons[i].go) << " " << Show(buttons[i].box) << " and "
                    << PathOf(*buttons[j].go) << " " << Show(buttons[j].box) << " overlap";

        std::vector<Placed> labels;
        for (engine::Text* t : engine.FindObjectsOfType<engine::Text>()) {
            UiPlacement p;
            if (!t->isActiveAndEnabled() || t->text.empty() || t->drawColor().a <= 0.05f || !Ui().Locate(t->gameObject(), p) ||
                p.visible.empty())
                continue;
            const std::string name = PathOf(t->gameObject()) + " \"" + t->text + "\"";
            const Rect lines = t->TextBounds(p.rect);
            const Rect box = p.WindowBounds(lines);
            if (p.masked && !Inside(box, p.mask, 0.0f))
                continue; // out of the mask it is under: a page out of view
            if (CoveredAt(t->gameObject(), p, box.center()))
                continue;
            const float fitted = t->FittedFontSize({p.rect.width, p.rect.height});
            grown += fitted > t->fontSize * 1.05f ? 1 : 0;
            EXPECT_GE(fitted, t->fontSize * kLeastFit) << where << ": the label " << name << " shrinks from "
                                                       << t->fontSize << " to " << fitted << " to fit its box";
            EXPECT_TRUE(lines.width <= p.rect.width + kSlack && lines.height <= p.rect.height + kSlack)
                << where << ": the label " << name << " (" << lines.width << "x" << lines.height
                << ") does not fit its box (" << p.rect.width << "x" << p.rect.height << ")";
            EXPECT_TRUE(Inside(box, window)) << where << ": the label " << name << " " << Show(box) << " runs off the screen";
            UiPlacement pp;
            if (GameObject* panel = PanelUnder(t->gameObject(), pp)) {
                EXPECT_TRUE(Inside(box, pp.bounds)) << where << ": the label " << name << " " << Show(box)
                                                    << " runs past the edge of " << PathOf(*panel) << " "
                                                    << Show(pp.bounds);
            }
            labels.push_back({&t->gameObject(), p, box});
        }
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j) {
                const Placed& a = labels[i].p.order < labels[j].p.order ? labels[i] : labels[j];
                const Placed& b = &a == &labels[i] ? labels[j] : labels[i];
                if (!Overlap(a.box, b.box))
                    continue;
                // A panel drawn over the first label, with the second on it, hides the first there.
                UiPlacement pp;
                GameObject* panel = PanelUnder(*b.go, pp);
                if (panel && pp.order > a.p.order && Inside(a.box.Intersection(b.box), pp.bounds, 0.0f))
                    continue;
                ADD_FAILURE() << where << ": the labels " << PathOf(*a.go) << " " << Show(a.box) << " and "
                              << PathOf(*b.go) << " " << Show(b.box) << " overlap";
            }

        for (const auto& [first, second] : Screen().apart) {
            GameObject* a = FindShown(engine, first);
            GameObject* b = FindShown(engine, second);
            UiPlacement pa, pb;
            if (!a || !b || !Ui().Locate(*a, pa) || !Ui().Locate(*b, pb))
                continue;
            EXPECT_FALSE(Overlap(pa.visible, pb.visible)) << where << ": " << PathOf(*a) << " " << Show(pa.visible)
                                                          << " and " << PathOf(*b) << " " << Show(pb.visible)
                                                          << " overlap";
        }

        const float scale = static_cast<float>(shape.height) / 1920.0f < static_cast<float>(shape.width) / 1080.0f
                                ? static_cast<float>(shape.height) / 1920.0f
                                : static_cast<float>(shape.width) / 1080.0f;
        for (const contenttest::Pin& pin : Screen().pinned) {
            GameObject* go = FindShown(engine, pin.name);
            UiPlacement p;
            if (!go || !Ui().Locate(*go, p)) {
                ADD_FAILURE() << where << ": " << pin.name << " is not shown";
                continue;
            }
            const Rect& r = p.bounds;
            const float gap = pin.edge == contenttest::Edge::Top      ? r.y
                              : pin.edge == contenttest::Edge::Bottom ? window.yMax() - r.yMax()
                              : pin.edge == contenttest::Edge::Left   ? r.x
                                                                      : window.xMax() - r.xMax();
            EXPECT_LE(gap, pin.within * scale + kSlack)
                << where << ": " << PathOf(*go) << " " << Show(r) << " is " << gap / scale
                << " units from its edge of the screen, not within " << pin.within;
            EXPECT_GE(gap, -kSlack) << where << ": " << PathOf(*go) << " " << Show(r) << " is cut off";
        }
        return grown;
    }
};

TEST_P(ScreenShapes, ButtonsAndLabelsFitTheScreenAndStayApartAtEveryShape)
{
    Open();
    for (const ScreenShape& shape : kScreenShapes) {
        auto& screen = engine.GetOrAddSystem<engine::Screen>();
        screen.pixelWidth = shape.width;
        screen.pixelHeight = shape.height;
        Frames(2); // what follows the world (the air-time gauge) moves on the new screen
        Check(shape);
    }
}

// The larger-text setting: the same screens with their text a quarter larger where the boxes have room,
// every label still inside its box and clear of the others, and some of them grown on every screen.
TEST_P(ScreenShapes, AtLargerTextEveryLabelStillFitsAndTheTextGrowsWhereItHasRoom)
{
    Open(true);
    ASSERT_FLOAT_EQ(Ui().textScale, 1.25f);
    int grown = 0;
    for (const ScreenShape& shape : kScreenShapes) {
        auto& screen = engine.GetOrAddSystem<engine::Screen>();
        screen.pixelWidth = shape.width;
        screen.pixelHeight = shape.height;
        Frames(2);
        grown += Check(shape);
    }
    EXPECT_GT(grown, 0) << "no label of " << Screen().name << " grew";
}

std::string ScreenName(const testing::TestParamInfo<size_t>& info)
{
    std::string name;
    bool up = true;
    for (char c : contenttest::TourScreens()[info.param].name) {
        if (c == ' ' || c == '-') {
            up = true;
            continue;
        }
        name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        up = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenShapes, testing::Range<size_t>(0, contenttest::TourScreens().size()),
                         ScreenName);

} // namespace
