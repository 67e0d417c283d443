#pragma once
// The two signals between the theme shop and the themes controller. Each is one object per
// scene, handed to every class that fires or hears it; firing calls the listeners in the order
// they subscribed, before Fire returns.

#include <string>

#include "engine/events/Event.h"

namespace pb {

/// Fired by a shop item after a successful purchase.
class SignalThemeBuy {
public:
    Event<>& event() { return event_; }
    void Fire() { event_.Raise(); }

private:
    Event<> event_;
};

/// Fired by a shop item when its theme is chosen; the payload is the theme name.
class SignalThemeSelect {
public:
    Event<const std::string&>& event() { return event_; }
    void Fire(const std::string& themeName) { event_.Raise(themeName); }

private:
    Event<const std::string&> event_;
};

}  // namespace pb
