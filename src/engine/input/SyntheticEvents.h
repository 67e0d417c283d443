#pragma once
// Posts events into SDL's queue as the operating system would, so that tests and tools drive
// the real frame loop (event polling, input mapping, app pause) without a device. The engine
// must be running; the events are read by the next Engine::RunFrame.

#include <cstdint>

#include "engine/input/Input.h"

namespace pb {

class SyntheticEvents {
  public:
    enum class Window {
        FocusLost,
        FocusGained,
        Minimized,
        Restored,
        Hidden,
        Shown,
        Exposed,
        Leave,
        Close
    };
    enum class App { WillEnterBackground, DidEnterBackground, DidEnterForeground };
    enum class Finger { Down, Motion, Up };

    static void PostWindow(Window what);
    /// The window's drawable became `width` x `height` pixels (SDL_WINDOWEVENT_SIZE_CHANGED);
    /// a headless engine resizes its offscreen screen to it.
    static void PostResize(int width, int height);
    static void PostApp(App what);
    static void PostQuit();
    /// The left button at a point in window coordinates. `fromTouch`: the copy SDL makes of a
    /// touch (mouse id SDL_TOUCH_MOUSEID).
    static void PostMouseButton(bool down, int x, int y, bool fromTouch = false);
    static void PostMouseMotion(int x, int y, bool fromTouch = false);
    /// A finger at a point normalised to the window (0..1). `fromMouse`: the copy SDL makes
    /// of the mouse (touch id SDL_MOUSE_TOUCHID).
    static void PostFinger(Finger phase, std::int64_t fingerId, float x, float y,
                           bool fromMouse = false);
    static void PostKey(KeyCode key, bool repeat = false);
};

}  // namespace pb
