/*
 * Runs a scene's UI over its registered canvases: it routes the pointer to buttons and scroll
 * views, draws the tree and finds buttons for scripted taps and the back key. Drawing, hit testing
 * and button search walk each canvas in the same order, parent before children, so the last match
 * is the one on top. A press lives in press_ from pointer down to pointer up and refers to its
 * targets weakly, so they may be destroyed meanwhile. Canvases are sorted again at the start of
 * each walk, so a changed sorting order takes effect without notice.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

namespace pb {

namespace {

template <class T>
T* LiveComponent(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

// The nearest live T on `o` or above it, up to its canvas.
template <class T>
T* Ancestor(const GameObject* o) {
    for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        if (T* t = LiveComponent<T>(*o)) return t;
        // The canvas test comes after the lookup, so a T on the canvas object itself still counts,
        // but the search never goes on into an outer canvas.
        if (LiveComponent<Canvas>(*o)) break;
    }
    return nullptr;
}

// Tree walks skip such children because a live canvas is registered and walked as a root of its
// own; descending would visit it twice, once in the wrong frame.
bool StartsOwnCanvas(const GameObject& child) { return LiveComponent<Canvas>(child) != nullptr; }

}  // namespace

UiSystem::UiSystem(Scene& scene)
    : scene_(scene),
      escapeKey_(Input::KeyFromName("Escape").value_or(0)),
      androidBackKey_(Input::KeyFromName("AC Back").value_or(0)) {
    RenderDevice& device = scene.engine().render();
    screenSize_ = {static_cast<float>(device.width()), static_cast<float>(device.height())};
    Input& input = scene.engine().input();
    // Both callbacks capture this, so they must not outlive the system; the destructor replaces
    // them with empty ones.
    input.SetPressClaim([this](Vec2 screen) { return ClaimsPress(screen); });
    input.SetButtonTap([this](std::string_view handler, std::string_view path) {
        return TapButton(handler, path);
    });
}

UiSystem::~UiSystem() {
    Input& input = scene_.engine().input();
    input.SetPressClaim({});
    input.SetButtonTap({});
}

void UiSystem::AddCanvas(Canvas& canvas) { canvases_.push_back(&canvas); }

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    // sorted_ keeps its pointers between walks, so the canvas has to leave it as well.
    std::erase(sorted_, &canvas);
}

void UiSystem::AddScrollRect(ScrollRect& scroll) { scrollRects_.push_back(&scroll); }

void UiSystem::RemoveScrollRect(ScrollRect& scroll) {
    std::erase(scrollRects_, &scroll);
    // Update may be looping over scrollScratch_ when a Tick removes a scroll view. Nulling the
    // entry keeps the loop's iterators valid, where erasing would not.
    std::replace(scrollScratch_.begin(), scrollScratch_.end(), &scroll,
                 static_cast<ScrollRect*>(nullptr));
}

void UiSystem::SortCanvases() const {
    // Sorting a copy keeps canvases_ in registration order, which decides between equal sorting
    // orders because the comparison below is strict. Orders 2, 0, 1 become 0, 2, 1 and then 0, 1,
    // 2.
    sorted_.assign(canvases_.begin(), canvases_.end());
    // Insertion sort: stable, and allocation-free unlike std::stable_sort.
    for (size_t i = 1; i < sorted_.size(); ++i) {
        Canvas* c = sorted_[i];
        size_t j = i;
        for (; j > 0 && sorted_[j - 1]->sortingOrder() > c->sortingOrder(); --j)
            sorted_[j] = sorted_[j - 1];
        sorted_[j] = c;
    }
}

// --- Raycast ---------------------------------------------------------------------------------

void UiSystem::HitNode(const GameObject& node, const UiFrame& frame,
                       const std::optional<UiRect>& clip, Vec2 point, Graphic*& hit) const {
    bool inClip = !clip || clip->Contains(point);
    if (inClip) {
        for (const auto& c : node.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->raycastTarget() && g->IsActiveAndEnabled() &&
                UiLayout::Contains(frame, point))
                hit = g;
        }
    }
    std::optional<UiRect> childClip = clip;
    // The mask limits the children only; the node's own graphics were tested against the outer
    // clip. Nested masks intersect, so x 0..100 around x 60..160 leaves 60..100.
    if (LiveComponent<RectMask2D>(node)) {
        UiRect bounds = UiLayout::ScreenBounds(frame);
        childClip = clip ? UiRect::Intersect(*clip, bounds) : bounds;
    }
    const Transform& t = node.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const GameObject& child = t.GetChild(i).gameObject();
        if (!child.activeInHierarchy() || StartsOwnCanvas(child)) continue;
        // Children are walked even when the point misses this node's rectangle, since a child may
        // extend beyond it. A hit further down overwrites the earlier one.
        HitNode(child, UiLayout::Child(frame, child), childClip, point, hit);
    }
}

Graphic* UiSystem::Raycast(Vec2 screen) const {
    // Canvases are tried from the top one down.
    SortCanvases();
    for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
        Graphic* hit = nullptr;
        const Canvas& canvas = **it;
        HitNode(canvas.gameObject(), UiLayout::CanvasFrame(canvas, screenSize_), std::nullopt,
                screen, hit);
        // The first canvas with a hit ends the search, so a plain graphic on an upper canvas
        // blocks the buttons of the canvases below it.
        if (hit) return hit;
    }
    return nullptr;
}

Button* UiSystem::ButtonOf(const Graphic* graphic) {
    return graphic ? Ancestor<Button>(&graphic->gameObject()) : nullptr;
}

// --- Pointer ---------------------------------------------------------------------------------

Button* UiSystem::PressedButton() const {
    // Locking yields null once the button is destroyed. The cast holds because OnPointerDown
    // stores nothing but a Button here.
    auto b = press_.button.lock();
    return b ? static_cast<Button*>(b.get()) : nullptr;
}

void UiSystem::OnPointerDown(Vec2 screen) {
    press_ = {};
    Graphic* hit = Raycast(screen);
    if (!hit) return;
    press_.active = true;
    press_.start = screen;
    if (Button* button = ButtonOf(hit)) {
        press_.button = button->shared_from_this();
        // The serial is compared again on hold and release; if it has changed since, the press
        // neither shows nor clicks.
        press_.buttonSerial = button->liveSerial_;
        press_.eligibleForClick = true;
        button->pressedLook_ = button->interactable();
    }
    if (ScrollRect* scroll = Ancestor<ScrollRect>(&hit->gameObject())) {
        press_.scroll = scroll->shared_from_this();
        scroll->StopMovement();
        float scale = 1;
        // The square root of the determinant is the length scale from canvas units to pixels; fabs
        // is needed because the y flip makes it negative. At scale 2 the determinant is -4, so 10
        // units become a threshold of 20 pixels. Without a frame the scale stays 1.
        if (auto frame = UiLayout::Resolve(scroll->gameObject()))
            scale = std::sqrt(std::fabs(frame->toScreen.Determinant()));
        press_.dragThresholdPixels = kDragThreshold * scale;
    }
}

void UiSystem::OnPointerHeld(Vec2 screen) {
    if (!press_.active) return;
    // The locked reference keeps the scroll view alive until this method returns, whatever its
    // drag calls set off.
    auto scrollRef = press_.scroll.lock();
    auto* scroll = static_cast<ScrollRect*>(scrollRef.get());
    if (scroll && scroll->IsActiveAndEnabled()) {
        if (!press_.dragging && Vec2::Distance(screen, press_.start) > press_.dragThresholdPixels) {
            // The drag takes the press over: the button under it no longer clicks.
            press_.dragging = true;
            press_.eligibleForClick = false;
            scroll->BeginDrag(press_.start);
        }
        if (press_.dragging) scroll->Drag(screen);
    }
    if (Button* button = PressedButton()) {
        // The look is worked out afresh on each call: sliding off the button clears it and sliding
        // back restores it, unless a drag has ended the click for good.
        button->pressedLook_ = press_.eligibleForClick &&
                               press_.buttonSerial == button->liveSerial_ &&
                               button->interactable() && button->IsActiveAndEnabled() &&
                               ButtonOf(Raycast(screen)) == button;
    }
}

void UiSystem::OnPointerUp(Vec2 screen) {
    if (!press_.active) return;
    Press press = press_;
    // The state is cleared before EndDrag and Click run, so whatever they trigger finds no press
    // in progress. The copy, with the locks taken from it, carries this release through.
    press_ = {};
    if (auto s = press.scroll.lock(); s && press.dragging)
        static_cast<ScrollRect*>(s.get())->EndDrag();
    auto buttonRef = press.button.lock();
    auto* button = static_cast<Button*>(buttonRef.get());
    if (!button) return;
    button->pressedLook_ = false;
    // The release must hit the same button again, so letting go elsewhere, or under a graphic that
    // now covers it, does not click.
    if (press.eligibleForClick && press.buttonSerial == button->liveSerial_ &&
        ButtonOf(Raycast(screen)) == button)
        button->Click();
}

void UiSystem::Update(const Input& input, float unscaledDeltaTime) {
    if (input.keyDown(escapeKey_) || input.keyDown(androidBackKey_)) PressBack();
    Vec2 now = input.pointerPosition();
    // The order is reversed from the usual one here: pressing first would overwrite press_ and
    // lose the old release.
    if (input.pointerUp() && input.pointerDown() && input.pointerHeld()) {
        // The old press ended and a new one began within this frame.
        OnPointerUp(now);
        OnPointerDown(input.pressPosition());
    } else {
        if (input.pointerDown()) OnPointerDown(input.pressPosition());
        // The hold step also runs in the release frame, so a last movement past the threshold
        // still turns the press into a drag before OnPointerUp decides on the click. A tap that
        // starts and ends within one frame passes through all three steps.
        if (input.pointerHeld() || input.pointerUp()) OnPointerHeld(now);
        if (input.pointerUp()) OnPointerUp(now);
    }

    // The copy lets a Tick register or remove scroll views without disturbing the loop; one added
    // meanwhile is first ticked on the next Update.
    scrollScratch_.assign(scrollRects_.begin(), scrollRects_.end());
    for (ScrollRect* s : scrollScratch_)
        if (s) s->Tick(unscaledDeltaTime);
}

// --- Drawing ---------------------------------------------------------------------------------

void UiSystem::DrawNode(GameObject& node, const UiFrame& frame, UiPainter& painter) {
    Color tint = Color::White();
    Button* pressed = PressedButton();
    // The tint reaches only graphics on the button's own object, while the pressed scale below
    // goes into the child's frame and so affects its whole subtree.
    if (pressed && pressed->isPressed() && &pressed->gameObject() == &node)
        tint = pressed->pressedColor();
    for (const auto& c : node.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->IsActiveAndEnabled()) g->Draw(painter, frame, tint);
    }
    std::optional<UiRect> outer = painter.clip();
    bool masks = LiveComponent<RectMask2D>(node) != nullptr;
    if (masks) {
        UiRect bounds = UiLayout::ScreenBounds(frame);
        // This comes after the node's own graphics, which therefore are not cut by their own mask.
        // The saved outer clip is put back once the children are drawn, so later siblings are not
        // cut either.
        painter.SetClip(outer ? UiRect::Intersect(*outer, bounds) : bounds);
    }
    Transform& t = node.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        if (!child.activeInHierarchy() || StartsOwnCanvas(child)) continue;
        float extra = 1;
        if (pressed && pressed->isPressed() && &pressed->gameObject() == &child)
            extra = pressed->pressedScale();
        DrawNode(child, UiLayout::Child(frame, child, extra), painter);
    }
    if (masks) painter.SetClip(outer);
}

void UiSystem::Render(RenderDevice& device, TextRenderer& text) {
    SortCanvases();
    painter_.Begin(device, text);
    // Ascending order puts canvases with a higher sorting order on top, matching Raycast's reverse
    // walk.
    for (Canvas* canvas : sorted_) {
        painter_.SetCanvasScale(canvas->scaleFactor());
        DrawNode(canvas->gameObject(), UiLayout::CanvasFrame(*canvas, screenSize_), painter_);
    }
    lastDrawCalls_ = painter_.drawCalls();
    painter_.End();
}

// --- Scripted taps ---------------------------------------------------------------------------

template <class Match>
void UiSystem::FindNode(const GameObject& node, const Match& match, Button*& found) const {
    // Testing the node before its children and overwriting found leaves the match drawn last.
    // Clips and covering graphics play no part, so a button that Raycast cannot reach may still be
    // found.
    if (Button* b = LiveComponent<Button>(node); b && match(*b, node)) found = b;
    const Transform& t = node.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const GameObject& child = t.GetChild(i).gameObject();
        if (child.activeInHierarchy() && !StartsOwnCanvas(child)) FindNode(child, match, found);
    }
}

template <class Match>
Button* UiSystem::FindTopButton(const Match& match) const {
    SortCanvases();
    for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
        Button* found = nullptr;
        FindNode((*it)->gameObject(), match, found);
        if (found) return found;
    }
    return nullptr;
}

Button* UiSystem::FindButton(std::string_view handler, std::string_view path) const {
    return FindTopButton([&](const Button& b, const GameObject& node) {
        // An empty path accepts a button at any place; otherwise the node's full path must be
        // equal, not just its ending.
        return b.BoundTo(handler) && (path.empty() || node.Path() == path);
    });
}

Button* UiSystem::FindBackButton() const {
    return FindTopButton([](const Button& b, const GameObject&) { return b.back(); });
}

bool UiSystem::PressBack() {
    Button* button = FindBackButton();
    // False also comes back when a button was found but its Click returned false.
    return button && button->Click();
}

bool UiSystem::TapButton(std::string_view handler, std::string_view path) {
    Button* button = FindButton(handler, path);
    return button && button->Click();
}

}  // namespace pb
