/*
 * Folds SDL mouse, touch, key and window events into one pointer and a list of pressed keys.
 * HandleEvent filters each event, turns its position into output pixels and passes it on to Press,
 * Release or KeyDown, which synthetic input calls directly. Those set the hold, its claim and the
 * flags for this frame; EndFrame clears only the flags, so it must run after the frame's readers.
 * SetScreen has to come before the events, because scaling and the bounds test use its sizes.
 */
#include "engine/input/Input.h"

#include <SDL_events.h>
#include <SDL_keyboard.h>
#include <SDL_touch.h>

#include <algorithm>
#include <string>

namespace pb {

// Room for more keys in one frame than anyone presses, so steady play never grows it.
Input::Input() { keysDown_.reserve(16); }

void Input::SetScreen(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
}

// The hold, its claim and its source stay, so a press that lasts several frames still ends as the
// one that began.
void Input::EndFrame() {
    down_ = up_ = false;
    gameDown_ = gameUp_ = false;
    keysDown_.clear();  // keeps its capacity: no allocation in steady play
}

// The position follows even when the press itself is ignored. The claim is asked once, here, and
// kept until the next press: a press begun on a button stays hidden from the game wherever it is
// released. Without a hook nothing is claimed.
void Input::Press(Vec2 screenPos) {
    position_ = screenPos;
    if (held_) return;
    pressPosition_ = screenPos;
    held_ = true;
    down_ = true;
    claimed_ = pressClaim_ && pressClaim_(screenPos);
    if (!claimed_) gameDown_ = true;
}

void Input::Release(Vec2 screenPos) {
    position_ = screenPos;
    if (!held_) return;
    held_ = false;
    up_ = true;
    // With no source left, a late mouse-up or finger-up for a press that was already ended is
    // ignored by HandleEvent.
    source_ = Source::None;
    if (!claimed_) gameUp_ = true;
}

void Input::KeyDown(KeyCode key) { keysDown_.push_back(key); }

bool Input::keyDown(KeyCode key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

bool Input::keyDown(std::string_view name) const {
    auto key = KeyFromName(name);
    return key && keyDown(*key);
}

std::optional<KeyCode> Input::KeyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // The copy gives SDL the terminating null that a string_view need not have.
    SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
    if (key == SDLK_UNKNOWN) return std::nullopt;
    return static_cast<KeyCode>(key);
}

std::string Input::KeyName(KeyCode key) {
    const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(key));
    return name ? std::string(name) : std::string();
}

bool Input::TapButton(std::string_view handler, std::string_view objectPath) const {
    return buttonTap_ && buttonTap_(handler, objectPath);
}

Vec2 Input::screenCentre() const {
    return {static_cast<float>(pixelWidth_) * 0.5f, static_cast<float>(pixelHeight_) * 0.5f};
}

// With a window 800 wide and an output 1600 wide, x = 100 becomes 200. A window size of zero gives
// a scale of 1 instead of a division by zero.
Vec2 Input::ToPixels(float windowX, float windowY) const {
    // High-DPI windows report events in window units, the renderer draws in pixels.
    float sx = windowWidth_ > 0 ? static_cast<float>(pixelWidth_) / windowWidth_ : 1.0f;
    float sy = windowHeight_ > 0 ? static_cast<float>(pixelHeight_) / windowHeight_ : 1.0f;
    return {windowX * sx, windowY * sy};
}

// SDL gives finger positions as fractions of the window, so 0.5 on an output 1600 wide is 800.
Vec2 Input::FingerToPixels(float normX, float normY) const {
    return {normX * static_cast<float>(pixelWidth_), normY * static_cast<float>(pixelHeight_)};
}

// The right and bottom edges are outside: on a width of 1600, x = 1599 is in and 1600 is out.
bool Input::InsideScreen(Vec2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(pixelWidth_) &&
           p.y < static_cast<float>(pixelHeight_);
}

// Window events carry no pointer position, so the press ends at the last known one.
void Input::ReleaseOnLeave() {
    if (held_) Release(position_);
}

bool Input::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's mouse copies of them would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            Vec2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // Tested before source_ is set: Press would ignore the second press, but a
                // finger's hold would already be marked as the mouse's.
                if (held_) return false;
                source_ = Source::Mouse;
                Press(p);
            } else {
                if (source_ != Source::Mouse) return false;
                Release(p);
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            // A mouse that moves during a finger's or a scripted hold must not drag that pointer.
            if (held_ && source_ != Source::Mouse) return false;
            position_ = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // While a button is held SDL keeps reporting a mouse that left the window.
            if (held_ && !InsideScreen(position_)) Release(position_);
            return true;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;  // made from the mouse
            if (held_) return false;  // only the first finger is the pointer
            source_ = Source::Finger;
            fingerId_ = e.tfinger.fingerId;
            Press(FingerToPixels(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            if (!held_ || source_ != Source::Finger || e.tfinger.fingerId != fingerId_)
                return false;
            position_ = FingerToPixels(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERUP || !InsideScreen(position_)) Release(position_);
            return true;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) return false;
            KeyDown(e.key.keysym.sym);
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_LEAVE:
                    // A finger's hold does not depend on the mouse cursor being over the window.
                    if (source_ != Source::Mouse) return false;
                    ReleaseOnLeave();
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // The matching up event may never come to this window.
                    ReleaseOnLeave();
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace pb
