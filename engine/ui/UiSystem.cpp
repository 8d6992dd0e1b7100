/*
 * Keeps the list of canvases, lays out their objects, draws them and routes pointer input to
 * buttons. Drawing, hit testing, locating an object and finding buttons for the keys all go
 * through WalkCanvas and Walk, so they agree on positions, masks and order. BeginFrame turns the
 * frame's pointer events into a press that starts in PointerDown and ends in PointerUp, and then
 * updates the focus. CollectDrawLists builds the lists for the world canvases, then the screen
 * canvases, then the focus ring.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiMeshBuilder.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The axis-aligned bounds of a rectangle under a map.
Rect BoundsOf(const Affine2& map, const Rect& r)
{
    // All four corners are mapped because a rotation, a negative scale or the y flip of ToWindow
    // can make any of them the smallest or largest.
    const Vector2 corners[4] = {map.Apply({r.x, r.y}), map.Apply({r.xMax(), r.y}), map.Apply({r.xMax(), r.yMax()}),
                                map.Apply({r.x, r.yMax()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Visits the active objects of a canvas in draw order (parents before children, siblings in order), but
// none under a zero scale, with each object's map from its own (pivot-relative) space to canvas space, its
// rectangle there, and the canvas-space rectangle the masks above it clip to (null when none does).
template <class F>
void Walk(Transform& t, const Affine2& parentMap, const Rect& parentRect, const Rect* parentClip, F&& visit)
{
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy())
        return;
    const UiRect* r = go.GetComponent<UiRect>();
    Vector2 parentSize{parentRect.width, parentRect.height};
    // An object without a UiRect gets anchors at the parent's corners and a central pivot, which
    // stretches it over the parent.
    Vector2 anchorMin = r ? r->anchorMin : Vector2{0, 0};
    Vector2 anchorMax = r ? r->anchorMax : Vector2{1, 1};
    Vector2 pivot = r ? r->pivot : Vector2{0.5f, 0.5f};
    Vector2 aMin{parentRect.x + parentRect.width * anchorMin.x, parentRect.y + parentRect.height * anchorMin.y};
    Vector2 aMax{parentRect.x + parentRect.width * anchorMax.x, parentRect.y + parentRect.height * anchorMax.y};
    Vector3 lp = t.localPosition();
    // The pivot's place in the parent's space. With a parent from x = -50 to 50, anchors 0 and 1
    // and pivot 0.5 it is -50 + 100 * 0.5 = 0, plus the local position.
    Vector2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + lp.x, aMin.y + (aMax.y - aMin.y) * pivot.y + lp.y};
    Rect local = r ? r->LocalRect(parentSize)
                   : Rect(-parentSize.x * 0.5f, -parentSize.y * 0.5f, parentSize.x, parentSize.y);

    Vector3 scale = t.localScale();
    if (scale.x == 0.0f || scale.y == 0.0f)
        return; // folded away: nothing under it can be seen or pressed
    Vector3 right = t.localRotation() * Vector3::right();
    // The turn about z is read from where the rotation takes the x axis.
    float angle = std::atan2(right.y, right.x);
    // The rightmost factor applies first: a point is scaled, then turned, both around the pivot,
    // then moved to the pivot's place and carried on by the parent's map.
    Affine2 map = parentMap * Affine2::Translate(pivotPos);
    if (std::fabs(angle) > 1e-6f)
        map = map * Affine2::Rotate(angle);
    map = map * Affine2::Scale({scale.x, scale.y});

    // The object is visited before its children and with the clip from above it, so a mask cuts
    // what lies under it but not its own graphics.
    visit(go, map, local, parentClip);
    const Rect* clip = parentClip;
    // Declared outside the branch because clip may point at it while the children are walked.
    Rect own;
    if (const auto* mask = go.GetComponent<RectMask>(); mask && mask->enabled) {
        // The clip is an axis-aligned rectangle of canvas space, so a turned mask clips to its
        // bounds. Under another mask only the common part remains, which may be empty.
        own = BoundsOf(map, local);
        if (parentClip)
            own = own.Intersection(*parentClip);
        clip = &own;
    }
    for (int i = 0; i < t.childCount(); ++i)
        Walk(*t.GetChild(i), map, local, clip, visit);
}

// The canvas's own rectangle and map: the window's extent in canvas units for screen canvases, the
// canvas's UiRect around its pivot for world canvases.
template <class F>
void WalkCanvas(Canvas& canvas, int windowW, int windowH, F&& visit)
{
    // The canvas's own object is visited without a check that it is active, so callers pass
    // canvases they have already filtered. Its local position, rotation and scale are not applied
    // here; a world canvas gets its placement from worldMatrix instead.
    Transform& t = canvas.transform();
    GameObject& go = canvas.gameObject();
    Rect rootRect;
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) {
        const Vector2 size = canvas.Size(windowW, windowH);
        rootRect = Rect(0, 0, size.x, size.y);
    } else {
        const UiRect* r = go.GetComponent<UiRect>();
        // A world canvas has no parent rectangle to be anchored to, hence the zero size; without a
        // UiRect it is a square of 100 units around its origin.
        rootRect = r ? r->LocalRect({0, 0}) : Rect(-50, -50, 100, 100);
    }
    Affine2 identity;
    visit(go, identity, rootRect, nullptr);
    for (int i = 0; i < t.childCount(); ++i)
        Walk(*t.GetChild(i), identity, rootRect, nullptr, visit);
}

// Canvas units to window pixels (y down) for a screen canvas.
Affine2 ToWindow(const Canvas& canvas, int windowW, int windowH)
{
    // The scale on y is negative and the offset is the canvas height in pixels. With s = 2 and a
    // canvas 300 units high, y = 0 lands at 600, the bottom of the window, and y = 100 at 400.
    const float s = canvas.ScaleFactor(windowW, windowH);
    return {s, 0, 0, -s, 0, canvas.Size(windowW, windowH).y * s};
}

// A canvas nested in another is reached by the outer one's walk; listing it as well would visit
// its objects twice.
bool IsRootCanvas(Canvas& c)
{
    Transform* p = c.transform().parent();
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

} // namespace

UiSystem::UiSystem() : UiSystem(Engine::CurrentRef()) {}

UiSystem::UiSystem(Engine& e) : engine(e), focusState(std::make_unique<UiFocus>(*this, e))
{
    // The callback holds this, so the destructor has to take it back before the system is gone.
    engine.input().pointerOverUi = [this](Vector2 p) { return Raycast(p) != nullptr; };
}

UiSystem::~UiSystem() { engine.input().pointerOverUi = nullptr; }

UiSystem& UiSystem::Get() { return Of(Engine::CurrentRef()); }

UiSystem& UiSystem::Of(Engine& e)
{
    // The system is added on first use, so callers get a reference whether or not it existed
    // before.
    if (UiSystem* ui = e.GetSystem<UiSystem>())
        return *ui;
    return e.AddSystem<UiSystem>(e);
}

FontLibrary& UiSystem::fonts()
{
    if (!fontLibrary)
        fontLibrary = std::make_unique<FontLibrary>();
    return *fontLibrary;
}

const UiTexture& UiSystem::FontAtlas() { return fonts().atlas(); }

void UiSystem::Register(Canvas& canvas)
{
    // Dead entries go first, then a canvas already listed is left alone, since a second entry
    // would draw it twice.
    Prune();
    for (auto& c : canvases)
        if (c.get() == &canvas)
            return;
    canvases.emplace_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas)
{
    canvases.erase(std::remove_if(canvases.begin(), canvases.end(),
                                  [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; }),
                   canvases.end());
}

// The canvas lists below dereference each entry without a test, so they must call this first.
void UiSystem::Prune()
{
    canvases.erase(std::remove_if(canvases.begin(), canvases.end(), [](const Ref<Canvas>& c) { return !c; }),
                   canvases.end());
}

std::vector<Canvas*> UiSystem::ScreenCanvases()
{
    Prune();
    std::vector<Canvas*> out;
    for (auto& c : canvases)
        if (c->isActiveAndEnabled() && c->renderMode == RenderMode::ScreenSpaceOverlay && IsRootCanvas(*c))
            out.push_back(c.get());
    // Lowest sortingOrder first, which is back to front. The stable sort leaves canvases of equal
    // order as they were registered, so their overlap does not change from frame to frame.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<Canvas*> UiSystem::WorldCanvases()
{
    Prune();
    std::vector<Canvas*> out;
    for (auto& c : canvases)
        if (c->isActiveAndEnabled() && c->renderMode == RenderMode::WorldSpace && IsRootCanvas(*c))
            out.push_back(c.get());
    return out;
}

// The returned lists belong to the system and are overwritten by the next call.
const std::vector<UiDrawList>& UiSystem::CollectDrawLists(int windowW, int windowH)
{
    windowW = std::max(windowW, 1);
    windowH = std::max(windowH, 1);
    FontLibrary& fontLib = fonts();
    // If the font library reports an overflow during the first build, everything is built once
    // more from the start; the second result is used whatever happens.
    for (int attempt = 0; attempt < 2; ++attempt) {
        fontLib.overflowed = false;
        listCount = 0;
        // Hands out the lists of earlier frames again, emptied, so their vectors can reuse their
        // memory. A reference from it must not be used after the next call, because growing the
        // vector may move the lists.
        auto next = [this]() -> UiDrawList& {
            if (listCount == lists.size())
                lists.emplace_back();
            UiDrawList& l = lists[listCount++];
            l.vertices.clear();
            l.indices.clear();
            l.batches.clear();
            return l;
        };
        auto build = [](GameObject& go, const Affine2& toOut, const Affine2& map, const Rect& rect, const Rect* clip,
                        float ppu, UiMeshBuilder& builder) {
            if (auto* button = go.GetComponent<Button>())
                button->RefreshTint();
            builder.transform = toOut * map;
            builder.clipping = clip != nullptr;
            // The clip arrives in canvas space and the builder cuts in the list's space. BoundsOf
            // also puts the edges back in order after the y flip.
            if (clip)
                builder.clip = BoundsOf(toOut, *clip);
            // Window pixels per unit of the object's own space: a canvas scale of 2 and an object
            // scaled by 1.5 both ways give 2 * sqrt(2.25) = 3. World canvases pass 0, as they have
            // no fixed size in pixels.
            float scaled = ppu > 0 ? ppu * std::sqrt(std::fabs(map.determinant())) : 0.0f;
            for (auto& c : go.allComponents())
                if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
                    g->Build(builder, rect, scaled);
        };
        for (Canvas* canvas : WorldCanvases()) {
            UiDrawList& list = next();
            list.worldSpace = true;
            list.model = canvas->worldMatrix();
            UiMeshBuilder builder(list);
            Affine2 identity;
            WalkCanvas(*canvas, windowW, windowH, [&](GameObject& go, const Affine2& map, const Rect& rect, const Rect* clip) {
                build(go, identity, map, rect, clip, 0.0f, builder);
            });
        }
        // The focused button is dereferenced only while the ring is shown, which ringShown ties to
        // there being one.
        const GameObject* ringed = focusState->ringShown() ? &focusState->focused()->gameObject() : nullptr;
        bool ringFound = false;
        Affine2 ringMap;
        Rect ringRect;
        for (Canvas* canvas : ScreenCanvases()) {
            UiDrawList& list = next();
            list.worldSpace = false;
            list.model = Matrix4x4();
            UiMeshBuilder builder(list);
            float s = canvas->ScaleFactor(windowW, windowH);
            Affine2 toWindow = ToWindow(*canvas, windowW, windowH);
            WalkCanvas(*canvas, windowW, windowH, [&](GameObject& go, const Affine2& map, const Rect& rect, const Rect* clip) {
                build(go, toWindow, map, rect, clip, s, builder);
                if (&go == ringed) {
                    ringFound = true;
                    ringMap = toWindow * map;
                    ringRect = rect;
                }
            });
        }
        // The ring has its own list after those of the screen canvases, so it lies over all of
        // them and no mask cuts it. If the walk did not come across the button, no ring is drawn.
        if (ringFound) {
            UiDrawList& list = next();
            list.worldSpace = false;
            list.model = Matrix4x4();
            BuildFocusRing(list, ringMap, ringRect);
        }
        if (!fontLib.overflowed)
            break;
    }
    // Drops lists left over from a frame that needed more of them.
    lists.resize(listCount);
    return lists;
}

// Canvases and objects are visited back to front and a later hit replaces an earlier one, so the
// result is the topmost graphic under the point, or null.
Graphic* UiSystem::Raycast(Vector2 windowPosition)
{
    Screen& screen = engine.GetOrAddSystem<Screen>();
    Graphic* hit = nullptr;
    for (Canvas* canvas : ScreenCanvases()) {
        Vector2 p = canvas->ScreenToCanvas(windowPosition, screen.pixelWidth, screen.pixelHeight);
        WalkCanvas(*canvas, screen.pixelWidth, screen.pixelHeight,
                   [&](GameObject& go, const Affine2& map, const Rect& rect, const Rect* clip) {
                       // p and the clip are both in canvas space, while HitTest takes a point in
                       // the object's own space, hence the inverse map below.
                       if (clip && !clip->Contains(p))
                           return;
                       Affine2 inverse;
                       bool invertible = map.Invert(inverse);
                       for (auto& c : go.allComponents()) {
                           auto* g = dynamic_cast<Graphic*>(c.get());
                           if (!g || !g->raycastTarget || !g->isActiveAndEnabled() || !invertible)
                               continue;
                           if (g->HitTest(rect, inverse.Apply(p)))
                               hit = g;
                       }
                   });
    }
    return hit;
}

// Finds an object on the screen canvases; one on a world canvas or under a zero scale is not
// found, even when active. On false, out is left untouched.
bool UiSystem::Locate(const GameObject& object, UiPlacement& out)
{
    if (!object.activeInHierarchy())
        return false;
    Screen& screen = engine.GetOrAddSystem<Screen>();
    int drawn = 0;
    for (Canvas* canvas : ScreenCanvases()) {
        bool found = false;
        const Affine2 toWindow = ToWindow(*canvas, screen.pixelWidth, screen.pixelHeight);
        WalkCanvas(*canvas, screen.pixelWidth, screen.pixelHeight,
                   [&](GameObject& go, const Affine2& map, const Rect& rect, const Rect* clip) {
                       // Counts the visited objects across the canvases, so of two placements the
                       // one with the higher order is drawn later. The walk cannot be stopped
                       // early, which is why found is tested.
                       ++drawn;
                       if (found || &go != &object)
                           return;
                       found = true;
                       out.order = drawn;
                       out.toWindow = toWindow * map;
                       out.rect = rect;
                       out.bounds = BoundsOf(out.toWindow, rect);
                       out.masked = clip != nullptr;
                       out.mask = clip ? BoundsOf(toWindow, *clip) : Rect();
                       out.visible = clip ? out.bounds.Intersection(out.mask) : out.bounds;
                   });
        if (found)
            return true;
    }
    return false;
}

Rect UiPlacement::WindowBounds(const Rect& own) const { return BoundsOf(toWindow, own); }

// Gives a point of the object that is in view. Use windowPosition only when the result is true,
// since it is also written when a mask hides the whole object.
bool UiSystem::ScreenCenter(const GameObject& object, Vector2& windowPosition)
{
    UiPlacement placement;
    if (!Locate(object, placement))
        return false;
    if (placement.visible == placement.bounds) {
        windowPosition = placement.toWindow.Apply(placement.rect.center());
        return true;
    }
    // The middle of the part a mask leaves in view, if it leaves any.
    windowPosition = placement.visible.center();
    return !placement.visible.empty();
}

bool UiSystem::LocalPoint(const GameObject& object, Vector2 windowPosition, Vector2& local, Rect& rect)
{
    UiPlacement placement;
    Affine2 inverse;
    if (!Locate(object, placement) || !placement.toWindow.Invert(inverse))
        return false;
    local = inverse.Apply(windowPosition);
    rect = placement.rect;
    return true;
}

// Works on the slider sitting on the same object as the pressed button, and does nothing without
// one.
void UiSystem::DragSlider(Vector2 position)
{
    Button* b = pressed.get();
    Slider* slider = b ? b->gameObject().GetComponent<Slider>() : nullptr;
    Vector2 local;
    Rect rect;
    // The width test keeps the division below from dividing by zero. On a track from -100 with
    // width 200, a local x of 50 gives 150 / 200 = 0.75; a finger off the ends gives a value below
    // 0 or above 1.
    if (slider && slider->isActiveAndEnabled() && LocalPoint(b->gameObject(), position, local, rect) && rect.width > 0)
        slider->SetNormalizedValue((local.x - rect.x) / rect.width);
}

std::vector<UiFocus::Target> UiSystem::NavigableButtons()
{
    std::vector<UiFocus::Target> found;
    Screen& screen = engine.GetOrAddSystem<Screen>();
    for (Canvas* canvas : ScreenCanvases()) {
        const Affine2 toWindow = ToWindow(*canvas, screen.pixelWidth, screen.pixelHeight);
        WalkCanvas(*canvas, screen.pixelWidth, screen.pixelHeight,
                   [&](GameObject& go, const Affine2& map, const Rect& rect, const Rect* clip) {
                       Button* b = go.GetComponent<Button>();
                       if (!b || !b->navigable || !b->isActiveAndEnabled())
                           return;
                       const Affine2 m = toWindow * map;
                       Rect bounds = BoundsOf(m, rect);
                       Vector2 centre = m.Apply(rect.center());
                       if (clip) {
                           // Only the part a mask leaves in view.
                           bounds = bounds.Intersection(BoundsOf(toWindow, *clip));
                           if (bounds.empty())
                               return;
                           // Aims at what is left in view: a button from 0 to 100 under a mask
                           // that starts at 60 gets its centre at 80, not at the hidden 50.
                           centre = bounds.center();
                       }
                       found.push_back({b, centre, {bounds.width, bounds.height}});
                   });
    }
    // Only what a finger could press there: on the screen, and the topmost graphic at the centre belongs
    // to the button.
    std::erase_if(found, [this, &screen](const UiFocus::Target& t) {
        if (t.centre.x < 0 || t.centre.y < 0 || t.centre.x > static_cast<float>(screen.pixelWidth) ||
            t.centre.y > static_cast<float>(screen.pixelHeight))
            return true;
        // A label or icon inside the button counts as the button, since the nearest Button at or
        // above the graphic is compared. A graphic lying over the centre rules the button out.
        Graphic* g = Raycast(t.centre);
        return !g || g->gameObject().GetComponentInParent<Button>() != t.button;
    });
    return found;
}

void UiSystem::BuildFocusRing(UiDrawList& list, const Affine2& toWindow, const Rect& rect)
{
    // A white band with a dark edge either side: it reads on light and dark buttons, in any colours.
    UiMeshBuilder builder(list);
    builder.transform = toWindow;
    // Keeps the ring equally thick at any scale: at 2 pixels a unit, one pixel is 0.5 units. The
    // lower limit avoids a division by zero.
    const float unit = 1.0f / std::max(std::sqrt(std::fabs(toWindow.determinant())), 1e-6f); // canvas units a pixel
    const Image* image = nullptr;
    if (const Button* b = focusState->focused())
        image = dynamic_cast<const Image*>(b->targetGraphic.get());
    // The ring follows the shape of the button's image; a target graphic of another kind, or none,
    // counts as having square corners.
    float radius = 0.0f;
    if (image && image->shape == ImageShape::Circle)
        radius = std::min(rect.width, rect.height) * 0.5f;
    else if (image && image->shape == ImageShape::RoundedRectangle)
        radius = std::min(image->cornerRadius, std::min(rect.width, rect.height) * 0.5f);
    auto band = [&](float from, float to, const Color& color) {
        // Two rounded outlines `from` and `to` pixels outside the rectangle, joined quad by quad.
        auto outline = [&](float grow) {
            const float g = grow * unit;
            const Rect r(rect.x - g, rect.y - g, rect.width + 2 * g, rect.height + 2 * g);
            // The radius grows with the outline, so the corner centres stay put and the band is as
            // wide round the corners as along the sides. It is capped at half the shorter side.
            const float rad = std::min(radius + g, std::min(r.width, r.height) * 0.5f);
            std::vector<Vector2> points;
            // Top right, top left, bottom left, bottom right: the order in which the quarter turns
            // below begin at 0, 90, 180 and 270 degrees.
            const Vector2 corners[4] = {{r.xMax() - rad, r.yMax() - rad}, {r.x + rad, r.yMax() - rad},
                                        {r.x + rad, r.y + rad}, {r.xMax() - rad, r.y + rad}};
            constexpr int kSteps = 8;
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i <= kSteps; ++i) {
                    // Corner c = 1 at step 4 of 8 gives 1.5 quarter turns, or 135 degrees. Both
                    // ends of each quarter are included, which makes 9 points a corner and 36 in
                    // all.
                    const float a = (static_cast<float>(c) + static_cast<float>(i) / kSteps) * 1.5707963f;
                    points.push_back(corners[c] + Vector2{std::cos(a), std::sin(a)} * rad);
                }
            return points;
        };
        const auto inner = outline(from), outer = outline(to);
        // Both outlines have the same number of points in the same order, so equal indices face
        // each other; j wraps round to close the ring.
        for (size_t i = 0; i < inner.size(); ++i) {
            const size_t j = (i + 1) % inner.size();
            builder.AddConvex({inner[i], inner[j], outer[j], outer[i]}, color);
        }
    };
    const Color dark(0.04f, 0.06f, 0.1f, 0.9f);
    band(4.0f, 6.0f, dark);
    band(6.0f, 12.0f, Color::white());
    band(12.0f, 14.0f, dark);
}

// The topmost graphic decides: one that belongs to no button hides a button beneath it. A button
// that is not interactable is still returned, and PointerDown sorts it out.
Button* UiSystem::ButtonAt(Vector2 position)
{
    Graphic* g = Raycast(position);
    if (!g)
        return nullptr;
    Button* b = g->gameObject().GetComponentInParent<Button>();
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

void UiSystem::PointerDown(Vector2 position)
{
    Button* b = ButtonAt(position);
    pressed = b && b->interactable ? b : nullptr;
    pressedOver = pressed.get() != nullptr;
    // A press on a slider's track sets its value at once, without waiting for a move.
    DragSlider(position);
}

void UiSystem::PointerUp(Vector2 position)
{
    Button* b = pressed.get();
    // The press is cleared before the tint is refreshed and the click runs, so neither finds the
    // button still held.
    pressed = nullptr;
    pressedOver = false;
    if (b) {
        b->RefreshTint();
        // Letting go elsewhere cancels the click. Click comes last because its handler may do away
        // with the button, and b is not used afterwards.
        if (ButtonAt(position) == b)
            b->Click();
    }
}

void UiSystem::BeginFrame()
{
    for (const PointerEvent& e : engine.input().frameEvents()) {
        if (e.source == PointerEvent::Source::Virtual)
            continue; // the keys' finger rides; it never presses the interface
        switch (e.type) {
        case PointerEvent::Type::Down:
            // One press at a time: a further Down is ignored until an Up has ended the first.
            if (!pointerDown) {
                pointerDown = true;
                PointerDown(e.position);
            }
            break;
        case PointerEvent::Type::Move:
            // pressed can be empty while the pointer is down, when the press landed on no usable
            // button or the button has gone since.
            if (pointerDown && pressed) {
                pressedOver = ButtonAt(e.position) == pressed.get();
                DragSlider(e.position); // a slider follows the finger off its track too
            }
            break;
        case PointerEvent::Type::Up:
            if (pointerDown) {
                pointerDown = false;
                PointerUp(e.position);
            }
            break;
        }
    }
    // Comes after the pointer events, so the focus is chosen from the interface as this frame's
    // clicks have left it.
    focusState->Update();
}

} // namespace engine
