#pragma once
// Plays the tweens and sequences of one scene.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/time/Sequence.h"
#include "engine/time/Tween.h"
#include "engine/time/TweenStep.h"

namespace pb {

class Time;

/// Scene service (Scene::Service<TweenManager>()). The frame loop calls Advance at step 5,
/// after the routines. Tweens run on scaled game time: a tween's clock starts at the game time
/// of the frame it was made in, so time scale 0 holds it. A tween whose target object was
/// destroyed ends silently at its next advance. Advancing never allocates. Main thread only.
class TweenManager : public SceneService {
  public:
    explicit TweenManager(Scene& scene);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Starts one tween.
    Tween Play(const TweenStep& step);
    /// A new, empty sequence.
    Sequence CreateSequence();

    /// Stops every tween and sequence where it stands.
    void KillAll();
    /// Stops every tween and sequence with a step on `target`. Returns how many.
    int KillTarget(const GameObject& target);
    /// Tweens and sequences playing now.
    int size() const;

    /// Frame step 5: moves every tween to the current game time. Tweens made during the pass
    /// (by a sequence callback) start with the next one.
    void Advance();

  private:
    friend class Tween;
    friend class Sequence;

    struct Step {
        enum class Type : unsigned char { Animate, Interval, Callback } type = Type::Animate;
        TweenStep request;
        /// Start within the sequence, seconds.
        double at = 0;
        double duration = 0;
        /// Shared so a running callback survives the step list growing under it.
        std::shared_ptr<const std::function<void()>> callback;
        bool captured = false;
        /// Finished (or fired) in the current loop.
        bool done = false;
        Vec3 fromVector{};
        Quat fromRotation{};
        Quat toRotation{};
    };
    struct Entry {
        std::uint32_t id = 0;
        std::vector<Step> steps;
        double duration = 0;
        double startTime = 0;
        long long loopIndex = 0;
        bool started = false;
        bool loop = false;
        bool killed = false;
    };

    Entry* Find(std::uint32_t id);
    const Entry* Find(std::uint32_t id) const;
    Entry& NewEntry();
    void AddStep(std::uint32_t id, Step step);
    void Kill(std::uint32_t id);
    void RemoveKilled();

    void AdvanceEntry(Entry& entry, double now);
    /// Plays every step of `entry` that time `t` of the current loop has reached. False when
    /// the entry ended on the way (target gone, or killed by a callback).
    bool PlayUntil(Entry& entry, double t);
    /// Sets the target's value at progress `f` (0..1). False when the target is gone.
    static bool Apply(Step& step, double f);

    const Time& time_;
    std::shared_ptr<const int> alive_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint32_t nextId_ = 1;
    bool advancing_ = false;
    bool removing_ = false;
};

}  // namespace pb
