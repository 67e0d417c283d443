// Loading work on worker threads: the same results as in place, errors thrown where the result
// is taken, a pool that goes away with jobs still queued neither hangs nor leaves anyone
// waiting, and a picture whose data are damaged past its header reported once, drawn as nothing.
// A fan-out (ParallelFor) runs every item once, on idle workers too, and allocates nothing.
// A frame drawn while its pictures decode looks as the one after.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MallocCounter.h"
#include "RenderTestScene.h"
#include "engine/platform/Log.h"
#include "engine/platform/WorkerPool.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderDevice.h"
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

/// Starts the `threads` workers of `pool` and returns once they are all idle. Workers start as
/// jobs queue up, so jobs that each wait for every worker to have arrived are posted until
/// they have.
void StartWorkers(WorkerPool& pool, int threads) {
    std::mutex mutex;
    std::set<std::thread::id> arrived;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto wait = [&] {
        {
            std::lock_guard lock(mutex);
            arrived.insert(std::this_thread::get_id());
        }
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (static_cast<int>(arrived.size()) >= threads) return 0;
            }
            if (std::chrono::steady_clock::now() > until) return 0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    std::vector<std::shared_ptr<Pending<int>>> jobs;
    for (int i = 0; i < 4 * threads; ++i) jobs.push_back(pool.Run(wait));
    for (auto& j : jobs)
        while (!j->done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(static_cast<int>(arrived.size()), threads);
}

TEST(WorkerPool, AFanOutRunsEveryItemOnceAndReturnsWhenAllHaveEnded) {
    for (int threads : {0, 1, 3}) {
        WorkerPool pool(threads);
        StartWorkers(pool, threads);
        for (int count : {0, 1, 7, 300}) {
            SCOPED_TRACE(std::to_string(threads) + " workers, " + std::to_string(count) + " items");
            std::vector<std::atomic<int>> calls(static_cast<std::size_t>(count));
            std::atomic<int> ended{0};
            pool.ParallelFor(count, [&](int i) {
                calls[static_cast<std::size_t>(i)].fetch_add(1);
                if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
                ended.fetch_add(1);
            });
            EXPECT_EQ(ended.load(), count) << "returned before every item ended";
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(calls[static_cast<std::size_t>(i)].load(), 1) << "item " << i;
        }
    }
}

TEST(WorkerPool, IdleWorkersTakeItemsOfAFanOut) {
    WorkerPool pool(3);
    StartWorkers(pool, 3);
    std::mutex mutex;
    std::set<std::thread::id> seen;
    // Each item waits (a while at most) for a second thread to take one: only the workers can.
    pool.ParallelFor(8, [&](int) {
        {
            std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (seen.size() > 1) return;
            }
            if (std::chrono::steady_clock::now() > until) return;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    EXPECT_GT(seen.size(), 1u);
}

TEST(WorkerPool, AFanOutWhileTheWorkersAreBusyIsDoneByTheCaller) {
    WorkerPool pool(1);
    Hold hold(pool);
    std::atomic<int> here{0};
    const std::thread::id caller = std::this_thread::get_id();
    pool.ParallelFor(40, [&](int) {
        if (std::this_thread::get_id() == caller) here.fetch_add(1);
    });
    EXPECT_EQ(here.load(), 40);
    // The jobs queued before and after it still run.
    auto after = pool.Run([] { return 5; });
    hold.Release();
    EXPECT_EQ(after->Take(), 5);
}

TEST(WorkerPool, AFanOutAllocatesNothing) {
    ASSERT_TRUE(alloc::Counting());
    WorkerPool pool(3);
    StartWorkers(pool, 3);
    std::atomic<long long> sum{0};
    auto body = [&](int i) { sum.fetch_add(i); };
    pool.ParallelFor(64, body);  // warm: whatever a first wait sets up
    const long long before = alloc::Count();
    for (int round = 0; round < 20; ++round) pool.ParallelFor(64, body);
    EXPECT_EQ(alloc::Count() - before, 0);
    EXPECT_EQ(sum.load(), 21 * (63 * 64 / 2));
}

TEST(WorkerPool, AFrameDrawnWhileItsPicturesDecodeLooksAsTheNextOne) {
    // Large noisy pictures take a while to decode: the first frame finds them still decoding
    // and waits for each where it draws it, the second finds them all decoded.
    test::RenderTestScene t;
    RenderAssets& assets = t.engine().renderAssets();
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Textures/noise" + std::to_string(i);
        t.WriteTexture(name + ".png", Noise(400, 300, static_cast<unsigned>(i + 1)));
        std::shared_ptr<Texture> texture = assets.LoadTexture(name);
        ASSERT_TRUE(texture);
        t.AddQuad(name, {-5.0f + 2.0f * static_cast<float>(i), 0, 0}, 1.6f,
                  std::make_shared<Material>(name, Color::White(), texture), i);
    }
    t.engine().RunFrame(t.scene(), nullptr);
    RgbaImage first = t.engine().render().ReadPixels();
    t.engine().RunFrame(t.scene(), nullptr);
    assets.ReportDecodeFailures();
    EXPECT_FALSE(assets.decoding());
    RgbaImage second = t.engine().render().ReadPixels();
    ASSERT_EQ(first.width, second.width);
    EXPECT_TRUE(first.pixels == second.pixels);
    // And every picture is there.
    for (int i = 0; i < 6; ++i) {
        const int x = 160 + static_cast<int>((-5.0f + 2.0f * static_cast<float>(i)) * 18.0f);
        EXPECT_NE(first.At(x, 90), first.At(2, 2)) << "picture " << i;
    }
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
