#pragma once
// Decodes PNG files on worker threads, so the pictures of a scene are decoded side by side
// while the main thread builds the scene. A texture waits for its own picture when it is first
// drawn; a picture nobody draws never holds up a frame.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/ImageIO.h"

namespace pb {

/// One picture being decoded. Thread-safe.
class PendingImage {
  public:
    /// Waits for the decode (or its cancellation) and takes the pixels; nullopt, with the reason
    /// in `error`, when it failed. Call once.
    std::optional<RgbaImage> Take(std::string* error = nullptr);
    bool done() const;
    /// The reason a finished decode failed; empty while running and after a success.
    std::string failure() const;

  private:
    friend class ImageDecoder;
    void Finish(std::optional<RgbaImage> image, std::string error);

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::optional<RgbaImage> image_;
    std::string error_;
};

class ImageDecoder {
  public:
    /// `threads` workers, started with the first picture; 0 decodes each picture in place.
    explicit ImageDecoder(int threads);
    /// Pictures still waiting are cancelled (they read as failed); running ones end first.
    ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    /// Workers for this machine: one core is the main thread's.
    static int DefaultThreads();

    /// Decodes the PNG `bytes` (of the file `file`, named in errors) on a worker.
    std::shared_ptr<PendingImage> Decode(std::string bytes, std::string file);

  private:
    struct Job {
        std::string bytes;
        std::string file;
        std::shared_ptr<PendingImage> result;
    };
    void Work();
    static void Run(Job& job);

    const int threadCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace pb
