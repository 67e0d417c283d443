#pragma once
// A handle to a running tween or sequence.

#include <cstdint>
#include <memory>

namespace pb {

class TweenManager;

/// Names one tween or sequence of a scene's TweenManager. A plain value: copies name the same
/// tween, and dropping a handle does not stop it. A default handle, or one whose tween has
/// ended or whose scene is gone, names nothing: Kill does nothing and IsActive is false.
class Tween {
  public:
    Tween() = default;

    /// Stops it where it stands: the target keeps the values it has now.
    void Kill();
    /// Still playing (not ended, not killed).
    bool IsActive() const;

  protected:
    friend class TweenManager;
    Tween(TweenManager& manager, std::weak_ptr<const void> alive, std::uint32_t id)
        : manager_(&manager), alive_(std::move(alive)), id_(id) {}
    /// The manager, or null once its scene is gone.
    TweenManager* Manager() const { return alive_.expired() ? nullptr : manager_; }
    std::uint32_t id() const { return id_; }

  private:
    TweenManager* manager_ = nullptr;
    std::weak_ptr<const void> alive_;
    std::uint32_t id_ = 0;
};

}  // namespace pb
