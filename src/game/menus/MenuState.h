#pragma once
// Base of every menu state: one object per visit, started and stopped by MenuHandler.

#include <memory>

namespace pb {

class MenuHandler;

/// Held by shared_ptr: the state's routines and hub listeners keep it alive (routines) or
/// hold it weakly (listeners), so a state replaced while they wait is never used after free.
/// A stopped object is never started again. Main thread only.
class MenuState : public std::enable_shared_from_this<MenuState> {
  public:
    /// `menuHandler` outlives every state it builds.
    explicit MenuState(MenuHandler& menuHandler) : menuHandler_(menuHandler) {}
    virtual ~MenuState() = default;
    MenuState(const MenuState&) = delete;
    MenuState& operator=(const MenuState&) = delete;

    /// The state becomes current.
    virtual void Start() = 0;
    /// Every frame while current (the menu handler's tick).
    virtual void Update() {}
    /// Another state replaces this one.
    virtual void Stop() {}
    /// The scene ends while this state is current (instead of Stop).
    virtual void Dispose() {}

  protected:
    /// This object as its own class, for routines and listeners.
    template <class T>
    std::shared_ptr<T> Self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    MenuHandler& menuHandler_;
};

}  // namespace pb
