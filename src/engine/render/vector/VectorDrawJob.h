#pragma once
// One drawing of a vector picture file off the frame: reads and parses the file and draws a
// part of it on a thread of its own (in the browser, which has no threads here, a slice of
// the work per Advance call). The result is handed over once done; destroying the job stops
// the drawing at its next band of rows.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/render/ImageIO.h"
#include "engine/render/vector/VectorRaster.h"

namespace pb {

class VectorDrawJob {
  public:
    struct Result {
        /// Empty when the drawing failed.
        RgbaImage image;
        /// Why it failed, naming the file and the place in it.
        std::string error;
        /// Reading, parsing and drawing, in milliseconds.
        double milliseconds = 0;
    };

    /// Draws `part` of the picture in the file at `path` onto `width` x `height` pixels;
    /// `part` is in fractions of the picture's size (x from its left, y from its top).
    VectorDrawJob(std::string path, VectorRegion part, int width, int height);
    ~VectorDrawJob();
    VectorDrawJob(const VectorDrawJob&) = delete;
    VectorDrawJob& operator=(const VectorDrawJob&) = delete;

    /// Where there is no thread: works for about `milliseconds`. Elsewhere does nothing.
    void Advance(double milliseconds);
    bool done() const { return done_.load(std::memory_order_acquire); }
    /// Returns once the drawing is done.
    void Wait();
    /// The result once done (moved out).
    Result Take();

  private:
    /// Does the work until it is done or `deadline` (steady-clock seconds, 0: none) passes.
    void Work(double deadline);
    void Complete();

    std::string path_;
    VectorRegion part_;
    int width_, height_;
    double elapsed_ = 0;
    std::unique_ptr<VectorRaster> raster_;
    Result result_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace pb
