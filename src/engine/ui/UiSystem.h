#pragma once
// The scene's UI: its canvases, the pointer's route to buttons and scroll views, the raycast,
// and the UI pass of the frame (drawn after the world, in pixels of the real drawable size).
//
// Order within a canvas is hierarchy order: an object draws before its children, earlier
// siblings before later ones; the raycast picks the last-drawn raycast target under the point.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPainter.h"

namespace pb {

class Button;
class Canvas;
class Graphic;
class Input;
class RenderDevice;
class ScrollRect;
class TextRenderer;

class UiSystem : public SceneService {
  public:
    /// A press has to travel this far (canvas units) before it becomes a scroll drag.
    static constexpr float kDragThreshold = 10.0f;

    /// Installs the press claim and the scripted button tap into the engine's input; the
    /// destructor removes them. One scene with UI runs at a time.
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;

    /// Drawable size in pixels that canvases lay out for (the frame loop keeps it current).
    Vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }

    /// Follows the primary pointer for this frame: a press that began on a button (the input
    /// asked ClaimsPress) clicks it on a release inside it; a press in a scroll view drags it once
    /// it has moved kDragThreshold (and then no longer clicks). Scroll views then glide.
    /// Called by the frame loop after the events, before the game's tick.
    void Update(const Input& input, float unscaledDeltaTime);
    /// Whether a press beginning at this screen point belongs to the UI (it is on a button).
    bool ClaimsPress(Vec2 screen) const { return ButtonOf(Raycast(screen)) != nullptr; }

    /// Draws every live canvas, lowest sorting order first.
    void Render(RenderDevice& device, TextRenderer& text);

    /// The top-most live raycast target under a screen point (pixels), or null.
    Graphic* Raycast(Vec2 screen) const;
    /// The live button whose object is or contains `graphic`'s object, or null.
    static Button* ButtonOf(const Graphic* graphic);

    /// The top-most live button bound to `handler`; with a non-empty `path` only the one whose
    /// object has that path ("Canvas/Panel/BtnClose").
    Button* FindButton(std::string_view handler, std::string_view path = {}) const;
    /// A scripted tap on FindButton's button: clicks it. False when there is none or it is not
    /// interactable (the caller reports it).
    bool TapButton(std::string_view handler, std::string_view path = {});

    /// The top-most live button marked `back`, or null.
    Button* FindBackButton() const;
    /// What the back key does: clicks FindBackButton's button. False when there is none.
    bool PressBack();

    /// SDL_RenderGeometry calls of the last Render.
    int lastDrawCalls() const { return lastDrawCalls_; }

    // Registration by the components (OnEnable / OnDisable).
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddScrollRect(ScrollRect& scroll);
    void RemoveScrollRect(ScrollRect& scroll);

  private:
    struct Press {
        std::weak_ptr<Component> button;
        int buttonSerial = 0;
        std::weak_ptr<Component> scroll;
        Vec2 start{};
        float dragThresholdPixels = 0;
        bool eligibleForClick = false;
        bool dragging = false;
        bool active = false;
    };

    void SortCanvases() const;
    void OnPointerDown(Vec2 screen);
    void OnPointerHeld(Vec2 screen);
    void OnPointerUp(Vec2 screen);
    Button* PressedButton() const;

    void DrawNode(GameObject& node, const UiFrame& frame, UiPainter& painter);
    void HitNode(const GameObject& node, const UiFrame& frame, const std::optional<UiRect>& clip,
                 Vec2 point, Graphic*& hit) const;
    /// The last live button in draw order below `node` (in its canvas) that `match` accepts.
    template <class Match>
    void FindNode(const GameObject& node, const Match& match, Button*& found) const;
    template <class Match>
    Button* FindTopButton(const Match& match) const;

    Scene& scene_;
    int escapeKey_ = 0;
    int androidBackKey_ = 0;
    Vec2 screenSize_;
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> sorted_;
    std::vector<ScrollRect*> scrollRects_;
    std::vector<ScrollRect*> scrollScratch_;
    UiPainter painter_;
    Press press_;
    int lastDrawCalls_ = 0;
};

}  // namespace pb
