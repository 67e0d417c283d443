#pragma once
// Reachability on a desktop: a network interface that is up, running, not the loopback and
// holds an IP address counts as a local-area network. Each call asks the system afresh.

#include "engine/platform/NetworkMonitor.h"

namespace pb {

class DesktopNetworkMonitor final : public NetworkMonitor {
  public:
    NetworkReachability Reachability() const override;
};

}  // namespace pb
