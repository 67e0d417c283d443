#pragma once
// A single instance bound by an installer: built on first request with its constructor
// arguments taken from other bindings, then given its member-injected references. Asking for
// it again, or as another hook, yields the same object.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pb {

template <class T>
class Single {
public:
    explicit Single(std::string name = "") : name_(std::move(name)) {}

    /// How to build the object (its constructor arguments come from other bindings).
    void Bind(std::function<std::shared_ptr<T>()> make) { make_ = std::move(make); }
    /// A member filled right after construction (references that would make construction
    /// circular). Runs in the order added.
    void Inject(std::function<void(T&)> inject) { injections_.push_back(std::move(inject)); }

    bool bound() const { return static_cast<bool>(make_); }
    bool built() const { return static_cast<bool>(instance_); }

    T& Get() { return *Shared(); }
    const std::shared_ptr<T>& Shared() {
        if (instance_) return instance_;
        if (!make_) throw std::logic_error("no binding for " + name_);
        if (building_) throw std::logic_error("circular constructor dependency through " + name_);
        building_ = true;
        instance_ = make_();
        building_ = false;
        // The instance is visible before injection, so two objects may refer to each other.
        for (auto& inject : injections_) inject(*instance_);
        return instance_;
    }
    /// Drops the instance (scene end).
    void Reset() { instance_.reset(); }

private:
    std::string name_;
    std::function<std::shared_ptr<T>()> make_;
    std::vector<std::function<void(T&)>> injections_;
    std::shared_ptr<T> instance_;
    bool building_ = false;
};

/// The initialise, tick and dispose hooks of the bound singles, in binding order.
class Hooks {
public:
    struct Hook {
        std::string name;
        std::function<void()> call;
    };

    void AddInitialize(std::string name, std::function<void()> call) {
        initialize_.push_back({std::move(name), std::move(call)});
    }
    void AddTick(std::string name, std::function<void()> call) {
        tick_.push_back({std::move(name), std::move(call)});
    }
    void AddDispose(std::string name, std::function<void()> call) {
        dispose_.push_back({std::move(name), std::move(call)});
    }

    const std::vector<Hook>& initialize() const { return initialize_; }
    const std::vector<Hook>& tick() const { return tick_; }
    const std::vector<Hook>& dispose() const { return dispose_; }

private:
    std::vector<Hook> initialize_, tick_, dispose_;
};

}  // namespace pb
