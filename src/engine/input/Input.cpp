#include "engine/input/Input.h"

#include <SDL_touch.h>

#include <algorithm>

namespace pb {

void Input::BeginFrame() {
    // A claim lasts for the whole press, up to and including its release frame.
    if (releaseClearsClaim_) {
        claimedByUI_ = false;
        releaseClearsClaim_ = false;
    }
    down_ = false;
    up_ = false;
    keysDown_.clear();
}

void Input::Press(Vec2 screenPos) {
    position_ = screenPos;
    pressPosition_ = screenPos;
    if (held_) return;
    // A fresh press: a claim from a finished earlier press no longer applies.
    if (!up_) claimedByUI_ = false;
    down_ = true;
    held_ = true;
}

void Input::Release(Vec2 screenPos) {
    position_ = screenPos;
    if (!held_) return;
    held_ = false;
    up_ = true;
    releaseClearsClaim_ = true;
}

void Input::KeyDown(SDL_Keycode key) { keysDown_.push_back(key); }

bool Input::keyDown(SDL_Keycode key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

bool Input::HandleEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            Press({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            Release({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            position_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            return true;
        case SDL_FINGERDOWN:
            if (held_) return false;  // only the first finger is the pointer
            fingerId_ = static_cast<long long>(e.tfinger.fingerId);
            Press({e.tfinger.x * static_cast<float>(windowWidth), e.tfinger.y * static_cast<float>(windowHeight)});
            return true;
        case SDL_FINGERMOTION:
            if (static_cast<long long>(e.tfinger.fingerId) != fingerId_) return false;
            position_ = {e.tfinger.x * static_cast<float>(windowWidth), e.tfinger.y * static_cast<float>(windowHeight)};
            return true;
        case SDL_FINGERUP:
            if (static_cast<long long>(e.tfinger.fingerId) != fingerId_) return false;
            fingerId_ = -1;
            Release({e.tfinger.x * static_cast<float>(windowWidth), e.tfinger.y * static_cast<float>(windowHeight)});
            return true;
        case SDL_KEYDOWN:
            if (e.key.repeat) return false;
            KeyDown(e.key.keysym.sym);
            return true;
        case SDL_WINDOWEVENT:
            // A pointer that leaves the window while held is released there.
            if ((e.window.event == SDL_WINDOWEVENT_LEAVE || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) && held_) {
                fingerId_ = -1;
                Release(position_);
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace pb
