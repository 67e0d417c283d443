/*
 * Runs PNG decodes on a small pool of threads fed from one queue. Decode queues the bytes and
 * returns a shared result at once; a worker pops the job, decodes it and finishes the result,
 * which wakes whoever waits in Take. With zero threads the same steps run inside Decode.
 */
#include "engine/render/ImageDecoder.h"

#include <SDL.h>

#include <algorithm>

namespace pb {

std::optional<RgbaImage> PendingImage::Take(std::string* error) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return done_; });
    if (!image_ && error) *error = error_;
    // The move leaves image_ engaged, so failure() still reads the decode as a success afterwards.
    return std::move(image_);
}

bool PendingImage::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

std::string PendingImage::failure() const {
    std::lock_guard lock(mutex_);
    return done_ && !image_ ? error_ : std::string();
}

void PendingImage::Finish(std::optional<RgbaImage> image, std::string error) {
    {
        std::lock_guard lock(mutex_);
        image_ = std::move(image);
        error_ = std::move(error);
        done_ = true;
    }
    finished_.notify_all();
}

ImageDecoder::ImageDecoder(int threads) : threadCount_(std::max(0, threads)) {}

// Waiting jobs are finished as failures too, since a Take on one of them would otherwise block
// forever.
ImageDecoder::~ImageDecoder() {
    std::deque<Job> cancelled;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancelled.swap(jobs_);
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    for (Job& job : cancelled)
        job.result->Finish(std::nullopt, "cannot load " + job.file + ": cancelled");
}

int ImageDecoder::DefaultThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;  // a browser build without threads decodes in place
#endif
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // An unknown core count reads as 0 and still gives one worker; 8 cores give 7, cut to 4.
    return std::clamp(cores - 1, 1, 4);
}

std::shared_ptr<PendingImage> ImageDecoder::Decode(std::string bytes, std::string file) {
    auto result = std::make_shared<PendingImage>();
    if (threadCount_ == 0) {
        Job job{std::move(bytes), std::move(file), result};
        Run(job);
        return result;
    }
    {
        std::lock_guard lock(mutex_);
        // jobs_ holds only pictures not yet picked up: with one worker running, a second starts
        // once two are waiting.
        jobs_.push_back({std::move(bytes), std::move(file), result});
        // Workers start with the first picture and then as many as there is work for.
        if (static_cast<int>(threads_.size()) < threadCount_ && threads_.size() < jobs_.size())
            threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
    return result;
}

void ImageDecoder::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so other workers can decode and Decode can queue
        // meanwhile.
        Run(job);
    }
    // SDL keeps its error text per thread and frees it only for threads it started itself.
    SDL_TLSCleanup();
}

void ImageDecoder::Run(Job& job) {
    std::string error;
    std::optional<RgbaImage> image = DecodePng(
        std::span(reinterpret_cast<const std::uint8_t*>(job.bytes.data()), job.bytes.size()),
        &error);
    if (!image) error = "cannot load " + job.file + ": " + error;
    job.result->Finish(std::move(image), std::move(error));
}

}  // namespace pb
