#pragma once
// An ordered list of listeners raised synchronously: the game's static event hubs and the
// signals between its parts.

#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pb {

/// Listeners are called in the order they were added; adding one twice makes it run twice.
/// A listener is either
///   - an owner object and one of its member functions: the owner is held weakly, so a listener
///     whose owner has died is skipped (and dropped at the next Add), or
///   - a callable with a key chosen by the caller, which identifies it for Remove.
/// A new event, and one after ResetToDefault, holds a single listener that does nothing.
///
/// Raise goes over the list as it stood when the raise began: listeners added or removed
/// during a raise take effect from the next raise, and a raise from inside a listener runs to
/// its end before the outer pass goes on. The list is shared copy-on-write with the raises in
/// progress, so Raise never allocates. Main thread only.
template <class... Args>
class Event {
  public:
    using Callable = std::function<void(Args...)>;

    Event() : list_(std::make_shared<List>()) { list_->push_back(DoNothing()); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Appends `owner->method`. The event keeps only a weak reference to `owner`.
    template <class T, class C>
    requires std::derived_from<T, C>
    void Add(const std::shared_ptr<T>& owner, void (C::*method)(Args...)) {
        static_assert(sizeof(method) <= kMethodBytes);
        Listener l;
        l.invoke = &CallMember<T, C>;
        l.owner = owner;
        l.key = owner.get();
        l.owned = true;
        std::memcpy(l.method, &method, sizeof(method));
        List& list = Mutable();
        std::erase_if(list, [](const Listener& x) { return x.owned && x.owner.expired(); });
        list.push_back(std::move(l));
    }

    /// Takes out the most recently added copy of `owner->method`. False when there is none.
    template <class T, class C>
    requires std::derived_from<T, C>
    bool Remove(const std::shared_ptr<T>& owner, void (C::*method)(Args...)) {
        const List& list = *list_;
        for (size_t i = list.size(); i-- > 0;) {
            const Listener& l = list[i];
            if (l.invoke != &CallMember<T, C> || l.key != owner.get() || !SameOwner(l.owner, owner))
                continue;
            void (C::*stored)(Args...);
            std::memcpy(&stored, l.method, sizeof(stored));
            if (stored != method) continue;
            EraseAt(i);
            return true;
        }
        return false;
    }

    /// Appends a callable identified by `key` (any address the caller owns, often `this`).
    /// The callable must stay valid until it is removed or the event is reset.
    void Add(const void* key, Callable fn) {
        Listener l;
        l.invoke = &CallCallable;
        l.key = key;
        l.fn = std::make_shared<const Callable>(std::move(fn));
        Mutable().push_back(std::move(l));
    }

    /// Takes out the most recently added callable with `key`. False when there is none.
    bool Remove(const void* key) {
        const List& list = *list_;
        for (size_t i = list.size(); i-- > 0;) {
            if (list[i].invoke == &CallCallable && list[i].key == key) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }

    /// Calls every listener of the list as it stands now, in order, with `args`.
    void Raise(Args... args) {
        std::shared_ptr<const List> snapshot = list_;
        for (const Listener& l : *snapshot) l.invoke(l, args...);
    }

    /// Back to the single do-nothing listener (scene teardown uses this for the static hubs).
    void ResetToDefault() {
        if (list_.use_count() > 1) {
            list_ = std::make_shared<List>();
        } else {
            list_->clear();
        }
        list_->push_back(DoNothing());
    }

    /// Listeners that a raise would reach now, the do-nothing one included.
    int ListenerCount() const {
        int n = 0;
        for (const Listener& l : *list_) n += !(l.owned && l.owner.expired());
        return n;
    }

  private:
    struct Probe {};
    static constexpr size_t kMethodBytes = sizeof(void(Probe::*)());

    struct Listener {
        void (*invoke)(const Listener&, Args&...) = nullptr;
        std::weak_ptr<void> owner;
        const void* key = nullptr;
        bool owned = false;
        alignas(void*) unsigned char method[kMethodBytes] = {};
        std::shared_ptr<const Callable> fn;
    };
    using List = std::vector<Listener>;

    template <class T, class C>
    static void CallMember(const Listener& l, Args&... args) {
        // The lock keeps the owner alive while its listener runs.
        std::shared_ptr<void> alive = l.owner.lock();
        if (!alive) return;
        void (C::*method)(Args...);
        std::memcpy(&method, l.method, sizeof(method));
        (static_cast<T*>(alive.get())->*method)(args...);
    }
    static void CallCallable(const Listener& l, Args&... args) { (*l.fn)(args...); }
    static void CallNothing(const Listener&, Args&...) {}

    static Listener DoNothing() {
        Listener l;
        l.invoke = &CallNothing;
        return l;
    }

    /// Same control block: a new object at a dead owner's address is a different owner.
    template <class T>
    static bool SameOwner(const std::weak_ptr<void>& a, const std::shared_ptr<T>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    }

    /// The list to change: a copy when a raise in progress still walks the current one.
    List& Mutable() {
        if (list_.use_count() > 1) list_ = std::make_shared<List>(*list_);
        return *list_;
    }
    void EraseAt(size_t i) {
        List& list = Mutable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }

    std::shared_ptr<List> list_;
};

}  // namespace pb
