/*
 * Keeps started routines in a list of slots and drives each coroutine from one wait to the next.
 * Start adds a slot and runs it through Resume, and the two frame passes call Resume on the slots
 * whose wait is due. Resume hands a routine that ended or was stopped to Finish, which empties the
 * slot but leaves it in place. Slot indices therefore hold while routines start or stop others,
 * and Compact drops the empty slots once no resume is in progress.
 */
#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/time/RoutineHost.h"

namespace pb {

namespace {
// Game time adds up float frame times in a double; a wait of exactly n frames must not miss
// its frame by a rounding error.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

RoutineScheduler::RoutineScheduler(Scene& scene) : scene_(scene), time_(scene.engine().time()) {
    slots_.reserve(32);
}

RoutineScheduler::~RoutineScheduler() {
    // Hosts that outlive the scene must not call back into this scheduler.
    for (Slot& s : slots_)
        if (s.host) s.host->scheduler_ = nullptr;
    // Index loop: destroying a frame runs destructors that may stop routines.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].handle) Finish(i);
}

void RoutineScheduler::Start(RoutineHost& host, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    h.promise().scheduler = this;
    if (const long long heap = RoutineFrameArena::TakeHeapFrames(); heap > 0 && !heapLogged_) {
        // Once per scene: the arena is too small for what this game runs at once.
        heapLogged_ = true;
        const RoutineFrameArena::Stats s = RoutineFrameArena::stats();
        scene_.engine().log().Warning(
            "routine frames from the heap: " + std::to_string(s.heapFrames) + " so far (" +
            std::to_string(s.inUse) + " of " + std::to_string(RoutineFrameArena::kBlocks) +
            " arena blocks taken, the last frame " + std::to_string(s.lastHeapSize) + " bytes, " +
            "a block " + std::to_string(RoutineFrameArena::kBlockSize) + ")");
    }
    slots_.push_back({h, &host});
    Resume(slots_.size() - 1);
}

void RoutineScheduler::StopAll(const RoutineHost& host) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].host != &host || !slots_[i].handle) continue;
        Routine::promise_type& p = slots_[i].handle.promise();
        // A coroutine that is executing must not be destroyed, so it is only marked here; Resume
        // finishes it when control comes back from the coroutine.
        if (p.running) {
            p.stopped = true;
        } else {
            Finish(i);
        }
    }
}

int RoutineScheduler::Count(const RoutineHost& host) const {
    int n = 0;
    for (const Slot& s : slots_) n += s.handle && s.host == &host && !s.handle.promise().stopped;
    return n;
}

int RoutineScheduler::size() const {
    int n = 0;
    for (const Slot& s : slots_) n += s.handle && !s.handle.promise().stopped;
    return n;
}

double RoutineScheduler::Now() const { return time_.time(); }

long long RoutineScheduler::FrameCount() const { return time_.frameCount(); }

void RoutineScheduler::ResumeWaiting() {
    Compact();
    const double now = time_.time() + kTimeTolerance;
    const long long frame = time_.frameCount();
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!slots_[i].handle) continue;
        const Routine::promise_type& p = slots_[i].handle.promise();
        bool due = (p.wait == Routine::Wait::Seconds && now >= p.resumeAt) ||
                   (p.wait == Routine::Wait::NextFrame && frame > p.frame);
        if (due) Resume(i);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    Compact();
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (slots_[i].handle && slots_[i].handle.promise().wait == Routine::Wait::EndOfFrame)
            Resume(i);
    }
    Compact();
}

void RoutineScheduler::Resume(std::size_t i) {
    // The handle is a copy and the promise lives in the coroutine frame, so both stay valid when
    // the routine starts another one and slots_ reallocates. A reference to the slot would not.
    Routine::Handle h = slots_[i].handle;
    Routine::promise_type& p = h.promise();
    // Cleared before the resume, so that the wait the routine begins next is not overwritten.
    p.wait = Routine::Wait::None;
    p.running = true;
    // A count, not a flag: a routine that starts another one nests a second Resume inside this
    // one, and the inner return must not allow compaction yet.
    ++resuming_;
    h.resume();
    --resuming_;
    p.running = false;
    if (p.error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        p.error = nullptr;
        scene_.engine().log().Error("routine ended by an exception: " + what);
    }
    if (h.done() || p.stopped) Finish(i);
}

void RoutineScheduler::Finish(std::size_t i) {
    Routine::Handle h = slots_[i].handle;
    slots_[i] = {nullptr, nullptr};
    h.destroy();
}

void RoutineScheduler::Compact() {
    if (resuming_ > 0) return;
    std::erase_if(slots_, [](const Slot& s) { return !s.handle; });
}

}  // namespace pb
