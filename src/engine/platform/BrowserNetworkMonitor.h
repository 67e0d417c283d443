#pragma once
// Reachability in a browser: what the browser reports (navigator.onLine, and the Network
// Information API's connection type where there is one). Each call asks the browser afresh.

#include "engine/platform/NetworkMonitor.h"

namespace pb {

class BrowserNetworkMonitor final : public NetworkMonitor {
  public:
    /// Call from the browser's main thread (the only one the web build has).
    NetworkReachability Reachability() const override;
};

}  // namespace pb
