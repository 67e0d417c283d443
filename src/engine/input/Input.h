#pragma once
// One primary pointer (the mouse or the first finger) and keys, as a per-frame snapshot.

#include <SDL_events.h>

#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace pb {

class Input {
public:
    /// Clears the "this frame" flags; call before feeding the frame's events.
    void BeginFrame();
    /// Feeds one SDL event (mouse, touch, keys, window leave). Returns true when it was used.
    bool HandleEvent(const SDL_Event& e, int windowWidth, int windowHeight);

    // Scripted or synthetic input (headless runs, the UI's button taps).
    void Press(Vec2 screenPos);
    void Release(Vec2 screenPos);
    void Release() { Release(position_); }
    void MoveTo(Vec2 screenPos) { position_ = screenPos; }
    void KeyDown(SDL_Keycode key);

    /// The primary pointer went down / up during this frame (both can be true).
    bool pointerDown() const { return down_; }
    bool pointerUp() const { return up_; }
    bool pointerHeld() const { return held_; }
    /// Screen position in pixels, origin top left.
    Vec2 pointerPosition() const { return position_; }
    /// Where the current (or last) press began.
    Vec2 pressPosition() const { return pressPosition_; }

    bool keyDown(SDL_Keycode key) const;

    /// A press that began on a UI button belongs to the UI: the game does not see it.
    void ClaimPressForUI() { claimedByUI_ = true; }
    bool pressClaimedByUI() const { return claimedByUI_; }
    /// The game-facing view: down/up/held without presses that the UI claimed.
    bool gamePointerDown() const { return down_ && !claimedByUI_; }
    bool gamePointerUp() const { return up_ && !claimedByUI_; }
    bool gamePointerHeld() const { return held_ && !claimedByUI_; }

private:
    bool down_ = false, up_ = false, held_ = false;
    bool claimedByUI_ = false;
    bool releaseClearsClaim_ = false;
    Vec2 position_{};
    Vec2 pressPosition_{};
    long long fingerId_ = -1;
    std::vector<SDL_Keycode> keysDown_;
};

}  // namespace pb
