// Loading work on worker threads: the same results as in place, errors thrown where the result
// is taken, a pool that goes away with jobs still queued neither hangs nor leaves anyone
// waiting, and a picture whose data are damaged past its header reported once, drawn as nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RenderTestScene.h"
#include "engine/platform/Log.h"
#include "engine/platform/WorkerPool.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/scene/ContentError.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

RgbaImage Noise(int w, int h, unsigned seed) {
    RgbaImage image(w, h);
    for (auto& p : image.pixels) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<std::uint8_t>(seed >> 16);
    }
    return image;
}

int Lines(const LogCapture& log, LogLevel level, std::string_view text) {
    int n = 0;
    for (const LogLine& line : log.Lines())
        if (line.level == level && line.text.find(text) != std::string::npos) ++n;
    return n;
}

std::string PngBytes(const RgbaImage& image) {
    auto bytes = EncodePng(image);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::shared_ptr<Pending<RgbaImage>> Decode(WorkerPool& pool, std::string bytes) {
    return pool.Run([bytes = std::move(bytes)]() {
        std::string why;
        auto image = DecodePng(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &why);
        if (!image) throw ContentError("pic.png", "", why);
        return std::move(*image);
    });
}

TEST(WorkerPool, WorkersGiveWhatTheJobInPlaceGives) {
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        std::vector<RgbaImage> images;
        std::vector<std::shared_ptr<Pending<RgbaImage>>> pending;
        WorkerPool pool(threads);
        for (unsigned i = 0; i < 12; ++i) {
            images.push_back(Noise(20 + static_cast<int>(i) * 7, 9 + static_cast<int>(i), i));
            pending.push_back(Decode(pool, PngBytes(images.back())));
        }
        auto bad = Decode(pool, "not a png");
        for (std::size_t i = 0; i < images.size(); ++i) {
            RgbaImage got = pending[i]->Take();
            EXPECT_EQ(got.width, images[i].width);
            EXPECT_EQ(got.pixels, images[i].pixels) << i;
            EXPECT_TRUE(pending[i]->done());
            EXPECT_EQ(pending[i]->failure(), "");
        }
        // What a job throws is thrown again, as itself, where its result is taken.
        try {
            bad->Take();
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "pic.png");
        }
        EXPECT_NE(bad->failure().find("pic.png: /: "), std::string::npos) << bad->failure();
    }
}

/// Holds a pool's one worker busy until released.
class Hold {
  public:
    explicit Hold(WorkerPool& pool) {
        job_ = pool.Run([this] {
            std::unique_lock lock(mutex_);
            started_ = true;
            cv_.notify_all();
            cv_.wait(lock, [&] { return released_; });
            return std::this_thread::get_id();
        });
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return started_; });
    }
    std::thread::id Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
        return job_->Take();
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool started_ = false, released_ = false;
    std::shared_ptr<Pending<std::thread::id>> job_;
};

TEST(WorkerPool, UrgentJobsGoBeforeTheOthersInTheirOwnOrder) {
    WorkerPool pool(1);
    Hold hold(pool);
    std::mutex mutex;
    std::vector<std::string> order;
    auto record = [&](std::string name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            order.push_back(name);
            return 0;
        };
    };
    std::vector<std::shared_ptr<Pending<int>>> jobs = {
        pool.Run(record("a")), pool.Run(record("b")), pool.Run(record("u1"), true),
        pool.Run(record("c")), pool.Run(record("u2"), true)};
    hold.Release();
    // Waited for, not taken: taking one would run it here, out of the queue's order.
    for (auto& j : jobs)
        while (!j->done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(order, (std::vector<std::string>{"u1", "u2", "a", "b", "c"}));
}

TEST(WorkerPool, TakingAJobNoWorkerHasStartedRunsItHereInsteadOfWaiting) {
    WorkerPool pool(1);
    Hold hold(pool);
    auto queued = pool.Run([] { return std::this_thread::get_id(); });
    // The worker is still held: taking the queued job runs it on this thread.
    EXPECT_EQ(queued->Take(), std::this_thread::get_id());
    EXPECT_NE(hold.Release(), std::this_thread::get_id());
}

TEST(WorkerPool, JobsStillQueuedWhenItGoesAreCancelledNotLeftWaiting) {
    std::vector<std::shared_ptr<Pending<RgbaImage>>> pending;
    {
        WorkerPool pool(1);
        const std::string big = PngBytes(Noise(600, 400, 7));
        for (int i = 0; i < 40; ++i) pending.push_back(Decode(pool, big));
    }
    int decoded = 0, cancelled = 0;
    for (auto& p : pending) {
        ASSERT_TRUE(p->done()) << "every job is finished one way or the other";
        if (p->failure().empty())
            ++decoded;
        else if (p->failure() == "cancelled")
            ++cancelled;
    }
    EXPECT_EQ(decoded + cancelled, 40);
    EXPECT_GT(cancelled, 0) << "40 large pictures do not all decode before the pool goes";
}

TEST(WorkerPool, PictureDataDamagedPastTheHeaderAreReportedOnceAndDrawNothing) {
    test::RenderTestScene t;
    LogCapture log(t.engine().log());
    std::string bytes = PngBytes(Noise(64, 64, 3));
    ASSERT_GT(bytes.size(), 200u);
    // The chunk lengths stay, so the file passes the checks made before decoding; the image
    // data do not (their checksum no longer matches).
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 40; ++i) bytes[i] ^= 0x5a;
    t.WriteAsset("Textures/damaged.png", bytes);
    t.WriteTexture("Textures/fine.png", Noise(8, 8, 1));

    RenderAssets& assets = t.engine().renderAssets();
    std::shared_ptr<Texture> damaged = assets.LoadTexture("Textures/damaged");
    std::shared_ptr<Texture> fine = assets.LoadTexture("Textures/fine");
    ASSERT_TRUE(damaged) << "known to be bad only once decoded";
    ASSERT_TRUE(fine);
    EXPECT_EQ(damaged->width(), 64) << "the size comes from the header at once";
    EXPECT_EQ(damaged->NativeFor(t.engine().render()), nullptr);
    EXPECT_EQ(damaged->width(), 0);
    EXPECT_FALSE(damaged->ReadPixels()->pixels.size());
    EXPECT_TRUE(fine->NativeFor(t.engine().render()));

    assets.ReportDecodeFailures();
    assets.ReportDecodeFailures();
    EXPECT_EQ(Lines(log, LogLevel::Error, "texture \"Textures/damaged\" cannot be read: "), 1);
    EXPECT_EQ(Lines(log, LogLevel::Error, "Textures/fine"), 0);
    // Drawing the damaged picture in a frame is nothing worse than drawing nothing.
    auto material = std::make_shared<Material>("m", Color::White(), damaged);
    t.AddQuad("Quad", {0, 0, 0}, 2, material);
    RgbaImage shot = t.Render();
    EXPECT_EQ(shot.width, 320);
}

}  // namespace
}  // namespace pb
