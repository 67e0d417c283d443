/*
 * Folds SDL app and window events into three independent flags, any of which pauses the app. They
 * are separate because their causes overlap and end in different orders.
 */
#include "engine/platform/AppLifecycle.h"

#include <SDL_events.h>

namespace pb {

bool AppLifecycle::HandleEvent(const SDL_Event& e) {
    // Taken before the flags change, so only a real transition is reported. Minimising a focused
    // window returns true, and losing focus after that returns false. Restoring it still returns
    // false; the focus gained next returns true.
    bool was = paused();
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return paused() != was;
}

}  // namespace pb
