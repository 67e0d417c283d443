#pragma once
// One primary pointer (the left mouse button or the first finger) and keys, as a snapshot of
// what happened since the last frame ran.
//
// Positions are in screen pixels (the renderer's output), origin at the top left, y down.
//
// A press that begins on an active UI button belongs to the button: the UI installs a
// PressClaim and, when it returns true, that press (its down, its hold and its up) is kept out
// of the game view (gamePointerDown/Up/Held). The raw view (pointerDown/Up/Held) still shows
// it, for the UI's own use.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

union SDL_Event;

namespace pb {

/// An SDL key code (the key's meaning in the current layout, such as 'r' or ' ').
using KeyCode = std::int32_t;

class Input {
  public:
    /// Asked when a press begins, with its screen position: true when the UI takes the press
    /// (it began on an active button).
    using PressClaim = std::function<bool(Vec2 screenPos)>;
    /// Asked by a scripted "button" event: tap the active button bound to `handler` (such as
    /// "MenuEvent.BtnClose"), the one at `objectPath` when that is not empty. Returns false
    /// when no such button is active.
    using ButtonTap = std::function<bool(std::string_view handler, std::string_view objectPath)>;

    Input();

    // --- The frame loop's calls -------------------------------------------------------------
    /// Window size (event coordinates) and output size (pixels); positions are scaled between
    /// them. Call before feeding the frame's events.
    void SetScreen(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    /// Feeds one SDL event (mouse, touch, keys, window). Returns true when it was used.
    bool HandleEvent(const SDL_Event& e);
    /// Clears the "this frame" flags once a frame has read them. Events that arrive while no
    /// frame runs (the app paused) therefore reach the next frame that does.
    void EndFrame();

    // --- Synthetic input (scripted runs, tools) ---------------------------------------------
    /// A press at a screen point; ignored while the pointer is already held.
    void Press(Vec2 screenPos);
    /// Ends the press at a screen point; ignored when the pointer is not held.
    void Release(Vec2 screenPos);
    void Release() { Release(position_); }
    void MoveTo(Vec2 screenPos) { position_ = screenPos; }
    void KeyDown(KeyCode key);

    // --- Raw view (the UI) ------------------------------------------------------------------
    /// The primary pointer went down / came up since the last frame (both can be true).
    bool pointerDown() const { return down_; }
    bool pointerUp() const { return up_; }
    bool pointerHeld() const { return held_; }
    Vec2 pointerPosition() const { return position_; }
    /// Where the current (or last) press began.
    Vec2 pressPosition() const { return pressPosition_; }
    /// Whether the current (or last) press was claimed by the UI.
    bool pressClaimed() const { return claimed_; }

    // --- Game view: without presses that the UI claimed -------------------------------------
    bool gamePointerDown() const { return gameDown_; }
    bool gamePointerUp() const { return gameUp_; }
    bool gamePointerHeld() const { return held_ && !claimed_; }

    // --- Keys -------------------------------------------------------------------------------
    /// The key went down since the last frame (repeats from holding it do not count).
    bool keyDown(KeyCode key) const;
    /// The same by SDL key name ("R", "Space", "Left Shift"); false for an unknown name.
    bool keyDown(std::string_view name) const;
    /// The key code of an SDL key name, case-insensitive; nullopt when SDL knows no such key.
    /// Needs the engine (SDL's video part) to be running.
    static std::optional<KeyCode> KeyFromName(std::string_view name);
    /// SDL's name of a key code (KeyFromName reads it back); empty for an unknown key.
    static std::string KeyName(KeyCode key);
    /// The keys that went down since the last frame, in order.
    const std::vector<KeyCode>& keysDown() const { return keysDown_; }

    // --- UI hooks ---------------------------------------------------------------------------
    /// Installed by the UI; empty removes it. Called during event handling (frame step 1).
    void SetPressClaim(PressClaim claim) { pressClaim_ = std::move(claim); }
    /// Installed by the UI; empty removes it.
    void SetButtonTap(ButtonTap tap) { buttonTap_ = std::move(tap); }
    /// Taps a button through the installed hook; false when there is no hook or no button.
    bool TapButton(std::string_view handler, std::string_view objectPath) const;

    /// The middle of the screen in pixels.
    Vec2 screenCentre() const;

  private:
    enum class Source { None, Mouse, Finger };

    Vec2 ToPixels(float windowX, float windowY) const;
    Vec2 FingerToPixels(float normX, float normY) const;
    bool InsideScreen(Vec2 pixels) const;
    void ReleaseOnLeave();

    bool down_ = false, up_ = false, held_ = false;
    bool gameDown_ = false, gameUp_ = false;
    bool claimed_ = false;
    Source source_ = Source::None;
    std::int64_t fingerId_ = 0;
    Vec2 position_{};
    Vec2 pressPosition_{};
    int windowWidth_ = 0, windowHeight_ = 0;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    std::vector<KeyCode> keysDown_;
    PressClaim pressClaim_;
    ButtonTap buttonTap_;
};

}  // namespace pb
