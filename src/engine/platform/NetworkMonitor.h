#pragma once
// Whether the device can reach a network, and how.

namespace pb {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

/// Implementations are safe to call from any thread.
class NetworkMonitor {
  public:
    virtual ~NetworkMonitor() = default;
    virtual NetworkReachability Reachability() const = 0;
};

}  // namespace pb
