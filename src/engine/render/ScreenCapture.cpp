/*
 * Collects screenshot requests during a frame and later writes them all as PNG files from a single
 * read of the device's pixels. CaptureScreenshot only resolves and queues a path; ServePending or
 * DropPending then empties the queue, so a queued path is either attempted once or logged as not
 * taken.
 */
#include "engine/render/ScreenCapture.h"

#include <filesystem>

#include "engine/platform/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace pb {

ScreenCapture::ScreenCapture(Log& log, RenderDevice& device, std::string dataDir)
    : log_(log), device_(device), dataDir_(std::move(dataDir)) {}

std::string ScreenCapture::ResolvePath(const std::string& path) const {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    return (std::filesystem::path(dataDir_) / p).string();
}

void ScreenCapture::CaptureScreenshot(const std::string& path) {
    if (path.empty()) {
        log_.Error("screenshot refused: no file name");
        return;
    }
    pending_.push_back(ResolvePath(path));
}

RgbaImage ScreenCapture::ReadScreen() const { return device_.ReadPixels(); }

std::shared_ptr<Texture> ScreenCapture::ReadScreenToTexture() const {
    return std::make_shared<Texture>(ReadScreen());
}

void ScreenCapture::ServePending() {
    // Leaving before the read spares frames without a request the cost of copying the screen.
    if (pending_.empty()) return;
    RgbaImage image = ReadScreen();
    for (const std::string& path : pending_) {
        std::string error;
        // Tested for each path, so every request gets its own error line and one failed write does
        // not stop the rest.
        if (image.empty()) {
            log_.Error("cannot write the screenshot " + path + ": the screen cannot be read");
        } else if (!SavePng(image, path, &error)) {
            log_.Error("cannot write the screenshot: " + error);
        } else {
            log_.Debug("screenshot written: " + path);
        }
    }
    pending_.clear();
}

void ScreenCapture::DropPending(const std::string& reason) {
    for (const std::string& path : pending_)
        log_.Error("screenshot " + path + " not taken: " + reason);
    pending_.clear();
}

}  // namespace pb
