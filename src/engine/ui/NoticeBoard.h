#pragma once
// Short messages from the platform to the player ("Progress cannot be saved: the disk is
// full"), drawn over everything for a few seconds, like a phone's toast. Each line is also in
// the log, written by whoever raised it.

#include <string>

namespace pb {

class RenderDevice;
class TextRenderer;

class NoticeBoard {
  public:
    static constexpr float kShowSeconds = 4.0f;

    /// Shows `text` from the next frame drawn for kShowSeconds of real time, replacing the one
    /// shown.
    void Show(std::string text);
    /// The text on screen now; empty when none.
    const std::string& current() const { return text_; }
    /// How many notices were shown since start.
    int shownCount() const { return shown_; }

    /// Advances the display clock by real (unscaled) seconds.
    void Advance(float seconds);
    /// Draws the current notice, if any, at the bottom of the drawable.
    void Render(RenderDevice& device, TextRenderer& text);

  private:
    std::string text_;
    float left_ = 0;
    int shown_ = 0;
};

}  // namespace pb
