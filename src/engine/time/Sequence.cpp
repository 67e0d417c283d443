/*
 * Each builder turns its argument into a TweenManager::Step and hands it to AddStep, which places
 * it at the current end of the sequence; the handle itself stores no steps. When the manager is
 * gone the builders still return the handle, so a chain of calls stays valid.
 */
#include "engine/time/Sequence.h"

#include "engine/time/TweenManager.h"

namespace pb {

Sequence& Sequence::Append(const TweenStep& step) {
    if (TweenManager* m = Manager()) {
        TweenManager::Step s;
        s.type = TweenManager::Step::Type::Animate;
        s.request = step;
        s.duration = step.duration;
        m->AddStep(id(), std::move(s));
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenManager* m = Manager()) {
        TweenManager::Step s;
        s.type = TweenManager::Step::Type::Interval;
        // NaN, infinite and negative pauses become 0, because this value goes into the sum that
        // later steps take their start from.
        s.duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
        m->AddStep(id(), std::move(s));
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenManager* m = Manager()) {
        TweenManager::Step s;
        s.type = TweenManager::Step::Type::Callback;
        s.callback = std::make_shared<const std::function<void()>>(std::move(callback));
        m->AddStep(id(), std::move(s));
    }
    return *this;
}

Sequence& Sequence::LoopForever() {
    if (TweenManager* m = Manager()) {
        if (auto* entry = m->Find(id())) entry->loop = true;
    }
    return *this;
}

double Sequence::Duration() const {
    const TweenManager* m = Manager();
    const auto* entry = m ? m->Find(id()) : nullptr;
    return entry ? entry->duration : 0;
}

}  // namespace pb
