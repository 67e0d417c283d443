#pragma once
// Owns the routines of one scene and resumes them at their steps of the frame.

#include <cstddef>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"

namespace pb {

class RoutineHost;
class Time;

/// Scene service (Scene::Service<RoutineScheduler>()). Hosts start routines through it; the
/// frame loop calls ResumeWaiting at step 5 and ResumeEndOfFrame at step 7.
///
/// Each resume pass goes over the routines that were waiting when it began: a routine started
/// during a pass, or one that waits again during it, is resumed by a later pass at the
/// earliest. Resuming never allocates. Main thread only.
class RoutineScheduler : public SceneService {
  public:
    explicit RoutineScheduler(Scene& scene);
    /// Destroys the frames of the routines still waiting.
    ~RoutineScheduler() override;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` at once up to its first wait (or its end) and keeps it for `host`.
    void Start(RoutineHost& host, Routine routine);
    /// Ends every routine of `host`: their frames are destroyed now, except one that is running
    /// (it ends at its next wait), and none of them resumes again.
    void StopAll(const RoutineHost& host);
    /// Routines of `host` that have not ended.
    int Count(const RoutineHost& host) const;
    /// All routines that have not ended.
    int size() const;

    /// Frame step 5: resumes routines whose seconds are up or that wait for this frame.
    void ResumeWaiting();
    /// Frame step 7: resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();

    double Now() const;
    long long FrameCount() const;

  private:
    struct Slot {
        Routine::Handle handle;
        RoutineHost* host;
    };

    /// Resumes the routine of slot `i`; destroys it when it has ended or was stopped.
    void Resume(std::size_t i);
    /// Empties slot `i` and destroys its frame (which may run destructors that start or stop
    /// routines, hence the slot is cleared first).
    void Finish(std::size_t i);
    void Compact();

    Scene& scene_;
    const Time& time_;
    std::vector<Slot> slots_;
    /// Resumes in progress; slots are only compacted when none is.
    int resuming_ = 0;
    /// Whether a routine frame that came from the heap was reported.
    bool heapLogged_ = false;
};

}  // namespace pb
