/*
 * Carries one VectorRaster drawing to its end outside the frame. With threads, the constructor
 * starts Work with no deadline and Wait joins it; in the browser, Advance and Wait run Work on the
 * caller's thread. Either way Complete publishes result_ through done_, which has to read true
 * before Take hands the result over.
 */
#include "engine/render/vector/VectorDrawJob.h"

#include <chrono>
#include <exception>

#include "engine/render/vector/VectorPictureFile.h"
#include "engine/resources/Resources.h"

namespace pb {
namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// Vector picture files are small: a backdrop is tens of kilobytes.
constexpr std::size_t kMaxPictureBytes = 4u << 20;

}  // namespace

VectorDrawJob::VectorDrawJob(std::string path, VectorRegion part, int width, int height)
    : path_(std::move(path)), part_(part), width_(width), height_(height) {
#ifndef __EMSCRIPTEN__
    thread_ = std::thread([this] { Work(0); });
#endif
}

VectorDrawJob::~VectorDrawJob() {
    // Set before the join, so the thread leaves after its current Step instead of finishing the
    // picture. The flag carries no other data, so relaxed order is enough.
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

void VectorDrawJob::Advance(double milliseconds) {
    if (thread_.joinable() || done()) return;
    Work(Now() + milliseconds / 1000.0);
}

void VectorDrawJob::Wait() {
    if (thread_.joinable()) {
        thread_.join();
        return;
    }
    if (!done()) Work(0);
}

VectorDrawJob::Result VectorDrawJob::Take() {
    if (!done()) return {};
    return std::move(result_);
}

void VectorDrawJob::Work(double deadline) {
    const double start = Now();
    auto stopHere = [&] {
        if (stop_.load(std::memory_order_relaxed)) return true;
        return deadline > 0 && Now() >= deadline;
    };
    try {
        // raster_ outlives the call, so only the first slice reads and parses, whatever its
        // deadline; later slices go on with the remaining bands.
        if (!raster_) {
            std::string error;
            const auto text = Resources::ReadFile(path_, &error, kMaxPictureBytes);
            if (!text) {
                result_.error = error;
                elapsed_ += Now() - start;
                return Complete();
            }
            const VectorPicture picture = ReadVectorPicture(*text, path_);
            // Fractions become drawing units: x from 0.25 to 0.75 of a picture 120 wide gives 30
            // to 90.
            const VectorRegion region{part_.x0 * picture.size.x, part_.y0 * picture.size.y,
                                      part_.x1 * picture.size.x, part_.y1 * picture.size.y};
            raster_ = std::make_unique<VectorRaster>(picture, region, width_, height_);
        }
        while (!raster_->done() && !stopHere()) raster_->Step();
        elapsed_ += Now() - start;
        if (raster_->done()) {
            result_.image = raster_->Finish();
            raster_.reset();
            Complete();
        }
    } catch (const std::exception& e) {
        // A bad file (ContentError names the place) or no memory for the image.
        result_.error = e.what();
        raster_.reset();
        elapsed_ += Now() - start;
        Complete();
    }
}

void VectorDrawJob::Complete() {
    // Written before the release store, so a thread that sees done() true also sees the whole
    // result.
    result_.milliseconds = elapsed_ * 1000.0;
    done_.store(true, std::memory_order_release);
}

}  // namespace pb
