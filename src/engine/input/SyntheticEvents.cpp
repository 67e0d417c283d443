/*
 * Builds SDL events by hand and pushes them onto SDL's queue, where they wait in call order until
 * the queue is read. Each method fills a zeroed SDL_Event with the type and the fields it needs,
 * then hands it to Post, which turns a failed push into an exception. No state is kept between
 * calls, so a press, its motions and its release are separate calls, made in the order in which
 * they should be seen.
 */
#include "engine/input/SyntheticEvents.h"

#include <SDL_events.h>
#include <SDL_touch.h>

#include <stdexcept>
#include <string>

namespace pb {

namespace {

// SDL copies the event into its queue, so a local variable is enough. A negative result is an
// error; 0 means an event filter dropped the event, which passes without an exception.
void Post(SDL_Event& e) {
    if (SDL_PushEvent(&e) < 0)
        throw std::runtime_error(std::string("cannot post an SDL event: ") + SDL_GetError());
}

}  // namespace

void SyntheticEvents::PostWindow(Window what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    switch (what) {
        case Window::FocusLost:
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case Window::FocusGained:
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case Window::Minimized:
            e.window.event = SDL_WINDOWEVENT_MINIMIZED;
            break;
        case Window::Restored:
            e.window.event = SDL_WINDOWEVENT_RESTORED;
            break;
        case Window::Hidden:
            e.window.event = SDL_WINDOWEVENT_HIDDEN;
            break;
        case Window::Shown:
            e.window.event = SDL_WINDOWEVENT_SHOWN;
            break;
        case Window::Exposed:
            e.window.event = SDL_WINDOWEVENT_EXPOSED;
            break;
        case Window::Leave:
            e.window.event = SDL_WINDOWEVENT_LEAVE;
            break;
        case Window::Close:
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            break;
    }
    Post(e);
}

void SyntheticEvents::PostResize(int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    Post(e);
}

void SyntheticEvents::PostApp(App what) {
    SDL_Event e{};
    switch (what) {
        case App::WillEnterBackground:
            e.type = SDL_APP_WILLENTERBACKGROUND;
            break;
        case App::DidEnterBackground:
            e.type = SDL_APP_DIDENTERBACKGROUND;
            break;
        case App::DidEnterForeground:
            e.type = SDL_APP_DIDENTERFOREGROUND;
            break;
    }
    Post(e);
}

void SyntheticEvents::PostQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Post(e);
}

void SyntheticEvents::PostMouseButton(bool down, int x, int y, bool fromTouch) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // The mouse id is what tells a real mouse from the copy of a touch.
    e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Post(e);
}

void SyntheticEvents::PostMouseMotion(int x, int y, bool fromTouch) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    // Only the absolute point is filled in: xrel, yrel and the held-button mask stay zero, even
    // during a drag.
    e.motion.x = x;
    e.motion.y = y;
    Post(e);
}

void SyntheticEvents::PostFinger(Finger phase, std::int64_t fingerId, float x, float y,
                                 bool fromMouse) {
    SDL_Event e{};
    e.type = phase == Finger::Down ? SDL_FINGERDOWN
             : phase == Finger::Up ? SDL_FINGERUP
                                   : SDL_FINGERMOTION;
    // 1 differs from SDL_MOUSE_TOUCHID, which is -1, so the finger does not pass for a copy of the
    // mouse.
    e.tfinger.touchId = fromMouse ? SDL_MOUSE_TOUCHID : 1;
    e.tfinger.fingerId = fingerId;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = phase == Finger::Up ? 0.0f : 1.0f;
    Post(e);
}

void SyntheticEvents::PostKey(KeyCode key, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    // The scancode follows the current keyboard layout and is SDL_SCANCODE_UNKNOWN for a key the
    // layout lacks.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Post(e);
}

}  // namespace pb
