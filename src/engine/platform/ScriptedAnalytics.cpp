/*
 * Records analytics calls in memory and answers dependency checks from worker threads. A check
 * either starts a worker at once or joins the held_ queue, from which CompleteCheck takes the
 * oldest. mutex_ guards the recorded calls, the queue, the worker list and the check results, and
 * it is released before a callback runs, so callbacks may log or query this object.
 */
#include "engine/platform/ScriptedAnalytics.h"

#include <utility>

namespace pb {

std::string ScriptedAnalytics::Call::Describe() const {
    switch (kind) {
        case Kind::AppOpen:
            return std::string(kAppOpenEvent);
        case Kind::UserProperty:
            return "property " + name + "=" + value;
        case Kind::Event:
            break;
    }
    // Parameters keep the order they were logged in; an event without them is just "event " and
    // its name.
    std::string text = "event " + name;
    for (const AnalyticsParameter& p : params) text += " " + p.name + "=" + p.ValueText();
    return text;
}

ScriptedAnalytics::ScriptedAnalytics(AnalyticsStatus status, bool holdCheck)
    : status_(status), holdCheck_(holdCheck) {}

// Workers hold a pointer to this object, so they must end before its members go. Checks still held
// are dropped without their callbacks being called.
ScriptedAnalytics::~ScriptedAnalytics() { WaitForWorkers(); }

void ScriptedAnalytics::WaitForWorkers() {
    std::vector<std::thread> workers;
    {
        // The list is taken under the lock but joined outside it: a worker needs the same mutex to
        // finish, so joining while holding it would deadlock.
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& t : workers) t.join();
}

void ScriptedAnalytics::RunOnWorker(DependencyCallback done, AnalyticsStatus status, bool wait) {
    std::thread worker([this, done = std::move(done), status] {
        {
            // Stored before the callback runs, so the callback already sees its own thread in
            // checkThread().
            std::lock_guard lock(mutex_);
            checkThread_ = std::this_thread::get_id();
        }
        done(status);
    });
    if (wait) {
        worker.join();
        return;
    }
    std::lock_guard lock(mutex_);
    workers_.push_back(std::move(worker));
}

void ScriptedAnalytics::CheckDependenciesAsync(DependencyCallback done) {
    {
        std::lock_guard lock(mutex_);
        ++checks_;
        if (holdCheck_) {
            held_.push_back(std::move(done));
            return;
        }
    }
    RunOnWorker(std::move(done), status_, false);
}

bool ScriptedAnalytics::CompleteCheck(AnalyticsStatus status) {
    DependencyCallback done;
    {
        std::lock_guard lock(mutex_);
        if (held_.empty()) return false;
        // First in, first out: with checks A and B held, the first call completes A and the next
        // one B.
        done = std::move(held_.front());
        held_.erase(held_.begin());
    }
    RunOnWorker(std::move(done), status, true);
    return true;
}

int ScriptedAnalytics::checkCount() const {
    std::lock_guard lock(mutex_);
    return checks_;
}

std::optional<std::thread::id> ScriptedAnalytics::checkThread() const {
    std::lock_guard lock(mutex_);
    return checkThread_;
}

void ScriptedAnalytics::LogEvent(std::string_view name,
                                 std::span<const AnalyticsParameter> params) {
    std::lock_guard lock(mutex_);
    // The span's elements are copied into the record, which then does not depend on the caller's
    // array.
    calls_.push_back({Call::Kind::Event, std::string(name), {params.begin(), params.end()}, {}});
}

void ScriptedAnalytics::LogAppOpen() {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::Kind::AppOpen, std::string(kAppOpenEvent), {}, {}});
}

void ScriptedAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::Kind::UserProperty, std::string(name), {}, std::string(value)});
}

std::vector<ScriptedAnalytics::Call> ScriptedAnalytics::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::string ScriptedAnalytics::Transcript() const {
    std::string text;
    // calls() returns a copy, so the text is built without holding the lock.
    for (const Call& c : calls()) text += c.Describe() + "\n";
    return text;
}

void ScriptedAnalytics::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace pb
