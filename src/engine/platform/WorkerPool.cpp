#include "engine/platform/WorkerPool.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>  // __GLIBC__

// glibc's heap is given back with malloc_trim; under AddressSanitizer its allocator stands in
// for glibc's, and glibc's trim of its unused heap crashes.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARBOUNCE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PARBOUNCE_ASAN 1
#endif
#if defined(__GLIBC__) && !defined(PARBOUNCE_ASAN)
#define PARBOUNCE_TRIM_HEAP 1
#include <malloc.h>
#else
#define PARBOUNCE_TRIM_HEAP 0
#endif

namespace pb {

WorkerPool::WorkerPool(int threads) : threadCount_(std::max(0, threads)) {}

WorkerPool::~WorkerPool() {
    std::deque<Job> cancelled;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancelled.swap(jobs_);
    }
    wake_.notify_all();
    helpersLeft_.notify_all();
    for (std::thread& t : threads_) t.join();
    for (Job& job : cancelled) job.cancel();
}

int WorkerPool::DefaultThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;  // a browser build without threads does the work in place
#endif
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

void WorkerPool::Post(std::function<void()> run, std::function<void()> cancel, bool urgent) {
    if (threadCount_ == 0) {
        run();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Urgent jobs keep their own order among themselves, ahead of the rest.
        if (urgent)
            jobs_.insert(jobs_.begin() + static_cast<std::ptrdiff_t>(urgentQueued_++),
                         {std::move(run), std::move(cancel)});
        else
            jobs_.push_back({std::move(run), std::move(cancel)});
        // Workers start with the first job, then as many as there is work for.
        if (static_cast<int>(threads_.size()) < threadCount_ && threads_.size() < jobs_.size())
            threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
}

void WorkerPool::ParallelFor(int count, void (*call)(void*, int), void* body) {
    if (count <= 0) return;
    std::unique_lock one(fanoutMutex_, std::defer_lock);
    if (count == 1 || threadCount_ == 0 || !one.try_lock()) {
        // One item, no workers, or a fan-out under way on another thread: all of it here.
        for (int i = 0; i < count; ++i) call(body, i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        fanout_.call = call;
        fanout_.body = body;
        fanout_.count = count;
        fanout_.next.store(0);
        fanning_ = true;
    }
    wake_.notify_all();
    RunItems();
    std::unique_lock lock(mutex_);
    // Every item is taken; those taken by workers end before the fan-out is closed.
    helpersLeft_.wait(lock, [&] { return helpers_ == 0; });
    fanning_ = false;
    lock.unlock();
    helpersLeft_.notify_all();
}

void WorkerPool::RunItems() {
    for (int i = fanout_.next.fetch_add(1); i < fanout_.count; i = fanout_.next.fetch_add(1))
        fanout_.call(fanout_.body, i);
}

void WorkerPool::Work() {
    bool worked = false;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (worked && jobs_.empty()) {
                // The loading is over: what the jobs freed (pictures decoded through temporary
                // surfaces, parsed documents) goes back to the system, not kept in this
                // thread's own heap arena for good.
                lock.unlock();
#if PARBOUNCE_TRIM_HEAP
                malloc_trim(0);
#endif
                worked = false;
                lock.lock();
            }
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty() || fanning_; });
            if (stopping_) break;
            if (fanning_) {
                ++helpers_;
                lock.unlock();
                RunItems();
                lock.lock();
                if (--helpers_ == 0) helpersLeft_.notify_all();
                // Closed by its caller once the items are all taken; not joined again.
                helpersLeft_.wait(lock, [&] { return !fanning_ || stopping_; });
                continue;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            if (urgentQueued_ > 0) --urgentQueued_;
        }
        job.run();
        worked = true;
    }
    // SDL keeps its error text per thread and frees it only for threads it started itself.
    SDL_TLSCleanup();
}

}  // namespace pb
