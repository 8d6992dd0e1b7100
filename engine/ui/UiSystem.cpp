#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiMeshBuilder.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Visits the active objects of a canvas in draw order (parents before children, siblings in order), but
// none under a zero scale, with
// each object's map from its own (pivot-relative) space to canvas space and its rectangle there.
template <class F>
void Walk(Transform& t, const Affine2& parentMap, const Rect& parentRect, F&& visit)
{
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy())
        return;
    const UiRect* r = go.GetComponent<UiRect>();
    Vector2 parentSize{parentRect.width, parentRect.height};
    Vector2 anchorMin = r ? r->anchorMin : Vector2{0, 0};
    Vector2 anchorMax = r ? r->anchorMax : Vector2{1, 1};
    Vector2 pivot = r ? r->pivot : Vector2{0.5f, 0.5f};
    Vector2 aMin{parentRect.x + parentRect.width * anchorMin.x, parentRect.y + parentRect.height * anchorMin.y};
    Vector2 aMax{parentRect.x + parentRect.width * anchorMax.x, parentRect.y + parentRect.height * anchorMax.y};
    Vector3 lp = t.localPosition();
    Vector2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + lp.x, aMin.y + (aMax.y - aMin.y) * pivot.y + lp.y};
    Rect local = r ? r->LocalRect(parentSize)
                   : Rect(-parentSize.x * 0.5f, -parentSize.y * 0.5f, parentSize.x, parentSize.y);

    Vector3 scale = t.localScale();
    if (scale.x == 0.0f || scale.y == 0.0f)
        return; // folded away: nothing under it can be seen or pressed
    Vector3 right = t.localRotation() * Vector3::right();
    float angle = std::atan2(right.y, right.x);
    Affine2 map = parentMap * Affine2::Translate(pivotPos);
    if (std::fabs(angle) > 1e-6f)
        map = map * Affine2::Rotate(angle);
    map = map * Affine2::Scale({scale.x, scale.y});

    visit(go, map, local);
    for (int i = 0; i < t.childCount(); ++i)
        Walk(*t.GetChild(i), map, local, visit);
}

// The canvas's own rectangle and map: the reference rectangle for screen canvases, the canvas's UiRect
// around its pivot for world canvases.
template <class F>
void WalkCanvas(Canvas& canvas, F&& visit)
{
    Transform& t = canvas.transform();
    GameObject& go = canvas.gameObject();
    Rect rootRect;
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) {
        rootRect = Rect(0, 0, canvas.referenceResolution.x, canvas.referenceResolution.y);
    } else {
        const UiRect* r = go.GetComponent<UiRect>();
        rootRect = r ? r->LocalRect({0, 0}) : Rect(-50, -50, 100, 100);
    }
    Affine2 identity;
    visit(go, identity, rootRect);
    for (int i = 0; i < t.childCount(); ++i)
        Walk(*t.GetChild(i), identity, rootRect, visit);
}

bool IsRootCanvas(Canvas& c)
{
    Transform* p = c.transform().parent();
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

} // namespace

UiSystem::UiSystem() : UiSystem(Engine::CurrentRef()) {}

UiSystem::UiSystem(Engine& e) : engine(e)
{
    engine.input().pointerOverUi = [this](Vector2 p) { return Raycast(p) != nullptr; };
}

UiSystem::~UiSystem() { engine.input().pointerOverUi = nullptr; }

UiSystem& UiSystem::Get() { return Of(Engine::CurrentRef()); }

UiSystem& UiSystem::Of(Engine& e)
{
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

const std::vector<UiDrawList>& UiSystem::CollectDrawLists(int windowW, int windowH)
{
    windowW = std::max(windowW, 1);
    windowH = std::max(windowH, 1);
    FontLibrary& fontLib = fonts();
    for (int attempt = 0; attempt < 2; ++attempt) {
        fontLib.overflowed = false;
        listCount = 0;
        auto next = [this]() -> UiDrawList& {
            if (listCount == lists.size())
                lists.emplace_back();
            UiDrawList& l = lists[listCount++];
            l.vertices.clear();
            l.indices.clear();
            l.batches.clear();
            return l;
        };
        auto build = [](GameObject& go, const Affine2& toOut, const Affine2& map, const Rect& rect, float ppu,
                        UiMeshBuilder& builder) {
            if (auto* button = go.GetComponent<Button>())
                button->RefreshTint();
            builder.transform = toOut * map;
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
            WalkCanvas(*canvas, [&](GameObject& go, const Affine2& map, const Rect& rect) {
                build(go, identity, map, rect, 0.0f, builder);
            });
        }
        for (Canvas* canvas : ScreenCanvases()) {
            UiDrawList& list = next();
            list.worldSpace = false;
            list.model = Matrix4x4();
            UiMeshBuilder builder(list);
            float s = canvas->ScaleFactor(windowW, windowH);
            Vector2 off = canvas->ScreenOffset(windowW, windowH);
            Affine2 toWindow{s, 0, 0, -s, off.x, off.y + canvas->referenceResolution.y * s};
            WalkCanvas(*canvas, [&](GameObject& go, const Affine2& map, const Rect& rect) {
                build(go, toWindow, map, rect, s, builder);
            });
        }
        if (!fontLib.overflowed)
            break;
    }
    lists.resize(listCount);
    return lists;
}

Graphic* UiSystem::Raycast(Vector2 windowPosition)
{
    Screen& screen = engine.GetOrAddSystem<Screen>();
    Graphic* hit = nullptr;
    for (Canvas* canvas : ScreenCanvases()) {
        Vector2 p = canvas->ScreenToCanvas(windowPosition, screen.pixelWidth, screen.pixelHeight);
        WalkCanvas(*canvas, [&](GameObject& go, const Affine2& map, const Rect& rect) {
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

bool UiSystem::ScreenCenter(const GameObject& object, Vector2& windowPosition)
{
    if (!object.activeInHierarchy())
        return false;
    Screen& screen = engine.GetOrAddSystem<Screen>();
    for (Canvas* canvas : ScreenCanvases()) {
        bool found = false;
        WalkCanvas(*canvas, [&](GameObject& go, const Affine2& map, const Rect& rect) {
            if (&go != &object)
                return;
            found = true;
            windowPosition = canvas->CanvasToScreen(map.Apply(rect.center()), screen.pixelWidth, screen.pixelHeight);
        });
        if (found)
            return true;
    }
    return false;
}

bool UiSystem::LocalPoint(const GameObject& object, Vector2 windowPosition, Vector2& local, Rect& rect)
{
    if (!object.activeInHierarchy())
        return false;
    Screen& screen = engine.GetOrAddSystem<Screen>();
    for (Canvas* canvas : ScreenCanvases()) {
        bool found = false;
        const Vector2 p = canvas->ScreenToCanvas(windowPosition, screen.pixelWidth, screen.pixelHeight);
        WalkCanvas(*canvas, [&](GameObject& go, const Affine2& map, const Rect& r) {
            Affine2 inverse;
            if (&go != &object || !map.Invert(inverse))
                return;
            found = true;
            local = inverse.Apply(p);
            rect = r;
        });
        if (found)
            return true;
    }
    return false;
}

void UiSystem::DragSlider(Vector2 position)
{
    Button* b = pressed.get();
    Slider* slider = b ? b->gameObject().GetComponent<Slider>() : nullptr;
    Vector2 local;
    Rect rect;
    if (slider && slider->isActiveAndEnabled() && LocalPoint(b->gameObject(), position, local, rect) && rect.width > 0)
        slider->SetNormalizedValue((local.x - rect.x) / rect.width);
}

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
    DragSlider(position);
}

void UiSystem::PointerUp(Vector2 position)
{
    Button* b = pressed.get();
    pressed = nullptr;
    pressedOver = false;
    if (b) {
        b->RefreshTint();
        if (ButtonAt(position) == b)
            b->Click();
    }
}

void UiSystem::BeginFrame()
{
    for (const PointerEvent& e : engine.input().frameEvents()) {
        switch (e.type) {
        case PointerEvent::Type::Down:
            if (!pointerDown) {
                pointerDown = true;
                PointerDown(e.position);
            }
            break;
        case PointerEvent::Type::Move:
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
}

} // namespace engine
