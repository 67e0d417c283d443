/*
 * Plays tweens and sequences from one list of entries, a single tween being an entry with one
 * step. Advance turns game time into a position within each entry, PlayUntil runs the steps that
 * position has reached, and Apply writes the interpolated value to the target. Positions come from
 * the entry's start time, not from summed frame times. Killing only sets a flag; RemoveKilled
 * frees the entries later, so an entry stays valid while its own callback kills it.
 */
#include "engine/time/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace pb {

TweenManager::TweenManager(Scene& scene)
    : time_(scene.engine().time()), alive_(std::make_shared<const int>(0)) {
    entries_.reserve(32);
}

// Handles check alive_ before they use this manager.
TweenManager::~TweenManager() { alive_.reset(); }

Tween TweenManager::Play(const TweenStep& step) {
    Entry& e = NewEntry();
    Step s;
    s.request = step;
    s.duration = step.duration;
    e.steps.push_back(std::move(s));
    e.duration = step.duration;
    return Tween(*this, alive_, e.id);
}

Sequence TweenManager::CreateSequence() { return Sequence(*this, alive_, NewEntry().id); }

TweenManager::Entry& TweenManager::NewEntry() {
    // Entries are allocated one by one, so a reference to one survives entries_ growing when a
    // callback makes new tweens during AdvanceEntry.
    auto owned = std::make_unique<Entry>();
    Entry& e = *owned;
    e.id = nextId_++;
    e.startTime = time_.time();
    entries_.push_back(std::move(owned));
    return e;
}

TweenManager::Entry* TweenManager::Find(std::uint32_t id) {
    for (auto& e : entries_)
        if (e && e->id == id) return e.get();
    return nullptr;
}

const TweenManager::Entry* TweenManager::Find(std::uint32_t id) const {
    for (auto& e : entries_)
        if (e && e->id == id) return e.get();
    return nullptr;
}

void TweenManager::AddStep(std::uint32_t id, Step step) {
    Entry* e = Find(id);
    if (!e || e->killed) return;
    // Steps are laid end to end: a 0.5 s tween, a 0.25 s pause and a callback start at 0, 0.5 and
    // 0.75, and the duration becomes 0.75.
    step.at = e->duration;
    e->duration += step.duration;
    e->steps.push_back(std::move(step));
}

void TweenManager::Kill(std::uint32_t id) {
    if (Entry* e = Find(id)) e->killed = true;
    RemoveKilled();
}

void TweenManager::KillAll() {
    for (auto& e : entries_)
        if (e) e->killed = true;
    RemoveKilled();
}

int TweenManager::KillTarget(const GameObject& target) {
    int n = 0;
    for (auto& e : entries_) {
        if (!e || e->killed) continue;
        for (const Step& s : e->steps) {
            if (s.type == Step::Type::Animate && s.request.target.lock().get() == &target) {
                e->killed = true;
                ++n;
                // One matching step ends the whole entry, so a sequence with three steps on the
                // target counts once.
                break;
            }
        }
    }
    RemoveKilled();
    return n;
}

int TweenManager::size() const {
    int n = 0;
    for (auto& e : entries_) n += e && !e->killed;
    return n;
}

void TweenManager::RemoveKilled() {
    // During an advance the caller still holds a reference to the current entry, and during a
    // removal the outer call is walking the list. An entry killed in the latter case stays flagged
    // until the next call if the walk has already passed it.
    if (advancing_ || removing_) return;
    removing_ = true;
    // Freeing an entry frees its callbacks, whose captures may call back into this manager:
    // the slot is emptied first and only compacted afterwards.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i] && entries_[i]->killed) {
            std::unique_ptr<Entry> dead = std::move(entries_[i]);
            dead.reset();
        }
    }
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e; });
    removing_ = false;
}

void TweenManager::Advance() {
    const double now = time_.time();
    advancing_ = true;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (e && !e->killed) AdvanceEntry(*e, now);
    }
    advancing_ = false;
    RemoveKilled();
}

void TweenManager::AdvanceEntry(Entry& e, double now) {
    const double elapsed = std::max(0.0, now - e.startTime);
    if (e.loop && e.duration > 0) {
        const long long loop = static_cast<long long>(std::floor(elapsed / e.duration));
        // With a duration of 2 s and loop 0 in progress, an elapsed time of 5 s gives loop 2: loop
        // 0 is played to its end, loop 1 is skipped, and loop 2 is played up to 1 s.
        if (loop > e.loopIndex) {
            // Finish the loop in progress, then start the one `now` lies in.
            if (!PlayUntil(e, e.duration)) return;
            // Only done is reset. The captured start values stay, which is why each loop begins
            // from the same place as the first.
            for (Step& s : e.steps) s.done = false;
            e.loopIndex = loop;
        }
        PlayUntil(e, elapsed - static_cast<double>(loop) * e.duration);
        return;
    }
    if (!PlayUntil(e, std::min(elapsed, e.duration))) return;
    // The duration is read again because a callback may have appended steps: at 1.0 s elapsed,
    // growth from 0.75 to 1.25 keeps the entry alive.
    if (elapsed >= e.duration) e.killed = true;
}

bool TweenManager::PlayUntil(Entry& e, double t) {
    // Index loop, and no Step reference across a callback: it may append to this sequence.
    for (std::size_t i = 0; i < e.steps.size(); ++i) {
        Step& s = e.steps[i];
        if (s.done) continue;
        // Steps are in order of start time, so nothing after this one is due either. Without such
        // a stop the loop goes on, so one long frame can finish several steps.
        if (t < s.at) break;
        switch (s.type) {
            case Step::Type::Callback: {
                // Set before the call, since s may dangle afterwards if the callback appends a
                // step.
                s.done = true;
                std::shared_ptr<const std::function<void()>> callback = s.callback;
                (*callback)();
                if (e.killed) return false;
                break;
            }
            case Step::Type::Interval:
                if (t >= s.at + s.duration) s.done = true;
                break;
            case Step::Type::Animate: {
                // A step of duration 0 goes straight to its end value, which also avoids dividing
                // 0 by 0.
                double f = s.duration > 0 ? std::min(1.0, (t - s.at) / s.duration) : 1.0;
                if (!Apply(s, f)) {
                    e.killed = true;
                    return false;
                }
                if (f >= 1) s.done = true;
                break;
            }
        }
    }
    return true;
}

bool TweenManager::Apply(Step& s, double f) {
    std::shared_ptr<GameObject> object = s.request.target.lock();
    // A destroyed object can still be held by others until it is freed, so a successful lock is
    // not enough.
    if (!object || object->destroyed()) return false;
    Transform& t = object->transform();
    using Kind = TweenStep::Kind;
    const Kind kind = s.request.kind;
    // Start values are read on the first play, not when the step was made, so they include what
    // earlier steps did to the target.
    if (!s.captured) {
        s.captured = true;
        switch (kind) {
            case Kind::Move:
            case Kind::MoveX:
                s.fromVector = t.position();
                break;
            case Kind::MoveLocal:
                s.fromVector = t.localPosition();
                break;
            case Kind::Scale:
                s.fromVector = t.localScale();
                break;
            case Kind::Rotate:
                s.fromRotation = t.rotation();
                s.toRotation = s.request.toRotation;
                break;
            case Kind::RotateLocal:
                s.fromRotation = t.localRotation();
                s.toRotation = s.request.toRotation;
                break;
            case Kind::RotateZ: {
                s.fromRotation = t.rotation();
                // The current x and y angles are combined with the requested z into one end
                // rotation, fixed from here on.
                Vec3 e = t.eulerAngles();
                s.toRotation = Quat::Euler(e.x, e.y, s.request.toZDegrees);
                break;
            }
            case Kind::RotateLocalZ: {
                s.fromRotation = t.localRotation();
                Vec3 e = t.localEulerAngles();
                s.toRotation = Quat::Euler(e.x, e.y, s.request.toZDegrees);
                break;
            }
        }
    }
    // The end value exactly, whatever the curve gives at 1.
    const bool end = f >= 1;
    const float k = EaseValue(s.request.ease, static_cast<float>(f));
    // Both v and q are computed for every kind, but the switch below uses just the one that fits.
    const Vec3 v = end ? s.request.toVector : Vec3::Lerp(s.fromVector, s.request.toVector, k);
    const Quat q = end ? s.toRotation : Quat::Slerp(s.fromRotation, s.toRotation, k);
    switch (kind) {
        case Kind::Move:
            t.SetPosition(v);
            break;
        case Kind::MoveX: {
            Vec3 p = t.position();
            t.SetPosition({v.x, p.y, p.z});
            break;
        }
        case Kind::MoveLocal:
            t.SetLocalPosition(v);
            break;
        case Kind::Scale:
            t.SetLocalScale(v);
            break;
        case Kind::Rotate:
        case Kind::RotateZ:
            t.SetRotation(q);
            break;
        case Kind::RotateLocal:
        case Kind::RotateLocalZ:
            t.SetLocalRotation(q);
            break;
    }
    return true;
}

}  // namespace pb
