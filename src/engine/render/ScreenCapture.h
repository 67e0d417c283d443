#pragma once
// Screenshots: a capture asked for during a frame is taken from that frame's finished image
// (world and UI), just before it is presented.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/ImageIO.h"

namespace pb {

class Log;
class RenderDevice;
class Texture;

class ScreenCapture {
  public:
    /// Relative file names are placed in `dataDir` (the persistent data folder).
    ScreenCapture(Log& log, RenderDevice& device, std::string dataDir);

    /// Writes the screen as a PNG file at the end of the current frame, replacing an existing
    /// file. A failure to write is logged as an error.
    void CaptureScreenshot(const std::string& path);
    /// The full path a name passed to CaptureScreenshot is written to.
    std::string ResolvePath(const std::string& path) const;
    bool hasPending() const { return !pending_.empty(); }

    /// What has been drawn so far this frame, read now.
    RgbaImage ReadScreen() const;
    /// The same as a texture (for example to show or encode it).
    std::shared_ptr<Texture> ReadScreenToTexture() const;

    /// Step 7 of the frame: writes every capture asked for, from one read of the screen.
    void ServePending();
    /// Drops the captures asked for, with an error line each (frames that are not drawn).
    void DropPending(const std::string& reason);

  private:
    Log& log_;
    RenderDevice& device_;
    std::string dataDir_;
    std::vector<std::string> pending_;
};

}  // namespace pb
