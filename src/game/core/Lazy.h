#pragma once
// A reference resolved when it is first needed. State factories hold their constructor
// arguments this way: the machines and the factories they own refer to each other (the ball's
// flight needs the cursor, the cursor's swing needs the ball), so the objects can only be
// looked up once the whole graph exists.

#include <functional>
#include <utility>

namespace pb {

template <class T>
class Lazy {
  public:
    /// `resolve` is called on every Get; it must keep returning the same object.
    explicit Lazy(std::function<T&()> resolve) : resolve_(std::move(resolve)) {}
    /// An object that exists already (direct wiring in tools and tests).
    static Lazy Of(T& value) {
        return Lazy([&value]() -> T& { return value; });
    }

    T& Get() const { return resolve_(); }

  private:
    std::function<T&()> resolve_;
};

}  // namespace pb
