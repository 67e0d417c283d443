#pragma once
// Whether the app is in the foreground and visible: game time and audio stop while it is sent
// to the background, minimised, hidden or loses focus, and resume once none of these holds.

union SDL_Event;

namespace pb {

class AppLifecycle {
  public:
    /// Follows one SDL event. Returns true when paused() changed.
    bool HandleEvent(const SDL_Event& e);
    bool paused() const { return background_ || minimized_ || unfocused_; }

  private:
    bool background_ = false;
    bool minimized_ = false;
    bool unfocused_ = false;
};

}  // namespace pb
