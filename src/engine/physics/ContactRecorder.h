#pragma once
// Engine-internal: the Box2D contact listener. It only records; nothing of the game runs
// inside Box2D's step. Touching fixture pairs are counted per collider pair, so a collider
// made of several shapes reports one enter and one exit.

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace pb {

class Collider2D;

struct ContactEvent {
    enum class Kind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

    Kind kind = Kind::CollisionEnter;
    /// Null once the collider was destroyed.
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    /// Shared by the enter and the exit of one touching spell.
    std::uint32_t serial = 0;
    int pointCount = 0;
    std::array<Vec2, 2> points{};
    /// World normal from a towards b.
    Vec2 normal{};
    Vec2 velocityA{};
    Vec2 velocityB{};

    bool IsEnter() const { return kind == Kind::TriggerEnter || kind == Kind::CollisionEnter; }
    bool IsTrigger() const { return kind == Kind::TriggerEnter || kind == Kind::TriggerExit; }
};

class ContactRecorder : public b2ContactListener {
  public:
    ContactRecorder();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    /// In the order they happened; the world dispatches and clears them.
    std::vector<ContactEvent>& events() { return events_; }
    /// Drops the pairs and the pending events of a collider that is going away.
    void Forget(const Collider2D& collider);

  private:
    struct Pair {
        Collider2D* a;
        Collider2D* b;
        int touching;
        bool trigger;
        std::uint32_t serial;
    };
    Pair* FindPair(const Collider2D* a, const Collider2D* b);

    std::vector<Pair> pairs_;
    std::vector<ContactEvent> events_;
    std::uint32_t nextSerial_ = 1;
};

}  // namespace pb
