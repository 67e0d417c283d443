#pragma once
// A few worker threads for the work of loading that needs nothing of the game: decoding
// pictures, parsing content files. The main thread posts a job and takes its result when it
// needs it (Pending::Take), so what it waits for is only what it is about to use.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace pb {

/// The result of one job: a value or the exception it ended with. Thread-safe.
template <typename T>
class Pending {
  public:
    /// Takes the job's value, or rethrows what it threw: runs the job here when no worker has
    /// started it yet (nobody waits behind the queue), else waits for it. Call once.
    T Take() {
        TryRun();
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return done_; });
        if (error_) std::rethrow_exception(error_);
        return std::move(*value_);
    }
    bool done() const {
        std::lock_guard lock(mutex_);
        return done_;
    }
    /// What a finished job threw, as text; empty while it runs and after a success.
    std::string failure() const {
        std::lock_guard lock(mutex_);
        if (!done_ || !error_) return {};
        try {
            std::rethrow_exception(error_);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "unknown failure";
        }
    }

    /// Runs the job unless it has been started (or cancelled) already.
    void TryRun() {
        if (claimed_.exchange(true)) return;
        std::function<void()> run = std::move(run_);
        run();
    }
    /// Fails the job with "cancelled" unless it has been started.
    void Cancel() {
        if (claimed_.exchange(true)) return;
        run_ = nullptr;
        Fail(std::make_exception_ptr(std::runtime_error("cancelled")));
    }

  private:
    friend class WorkerPool;

    void Set(T value) {
        {
            std::lock_guard lock(mutex_);
            value_ = std::move(value);
            done_ = true;
        }
        finished_.notify_all();
    }
    void Fail(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            error_ = std::move(error);
            done_ = true;
        }
        finished_.notify_all();
    }

    std::atomic<bool> claimed_{false};
    std::function<void()> run_;  // the job; only whoever claims it touches it
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::optional<T> value_;
    std::exception_ptr error_;
};

class WorkerPool {
  public:
    /// `threads` workers, started as work arrives; 0 runs every job in place, at once.
    explicit WorkerPool(int threads);
    /// Jobs still queued are cancelled (their results fail with "cancelled"); running ones end
    /// first.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Workers for this machine: one core is the main thread's.
    static int DefaultThreads();

    /// Runs `job` on a worker; its value or exception lands in the result. An `urgent` job (one
    /// the main thread is about to wait for) goes before the others queued.
    template <typename F>
    auto Run(F job, bool urgent = false) -> std::shared_ptr<Pending<decltype(job())>> {
        using T = decltype(job());
        auto result = std::make_shared<Pending<T>>();
        // The job is kept by its result (which it must not own: a raw pointer back).
        Pending<T>* to = result.get();
        result->run_ = [to, job = std::move(job)]() mutable {
            try {
                to->Set(job());
            } catch (...) {
                to->Fail(std::current_exception());
            }
        };
        Post([result] { result->TryRun(); }, [result] { result->Cancel(); }, urgent);
        return result;
    }

    /// Calls `body(i)` for every i in [0, count), on this thread and on the workers that are
    /// idle (none are started for it), and returns once every call has returned. The calls
    /// must not depend on each other's order. Allocates nothing.
    template <typename F>
    void ParallelFor(int count, F&& body) {
        using Body = std::remove_reference_t<F>;
        ParallelFor(
            count, [](void* b, int i) { (*static_cast<Body*>(b))(i); },
            const_cast<void*>(static_cast<const void*>(&body)));
    }

  private:
    struct Job {
        std::function<void()> run;
        std::function<void()> cancel;
    };
    void Post(std::function<void()> run, std::function<void()> cancel, bool urgent);
    void Work();
    void ParallelFor(int count, void (*call)(void*, int), void* body);
    /// Takes and runs items of the fan-out until none are left.
    void RunItems();

    /// The fan-out under way (ParallelFor): its items are claimed by index.
    struct Fanout {
        void (*call)(void*, int) = nullptr;
        void* body = nullptr;
        int count = 0;
        std::atomic<int> next{0};
    };

    const int threadCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::size_t urgentQueued_ = 0;  // the urgent jobs at the front of jobs_
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    Fanout fanout_;
    bool fanning_ = false;    // a fan-out is open for workers to join
    int helpers_ = 0;         // workers inside the open fan-out
    std::mutex fanoutMutex_;  // one fan-out at a time
    std::condition_variable helpersLeft_;
};

}  // namespace pb
