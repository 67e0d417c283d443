/*
 * Keeps one atomic reachability value that Set replaces and Reachability reads, so a test can
 * switch it on one thread while another polls, without a lock.
 */
#pragma once
// Reachability that tests set.

#include <atomic>

#include "engine/platform/NetworkMonitor.h"

namespace pb {

class ScriptedNetworkMonitor final : public NetworkMonitor {
  public:
    explicit ScriptedNetworkMonitor(
        NetworkReachability initial = NetworkReachability::ViaLocalAreaNetwork)
        : reachability_(initial) {}

    NetworkReachability Reachability() const override { return reachability_.load(); }
    /// Any thread.
    void Set(NetworkReachability reachability) { reachability_.store(reachability); }

  private:
    std::atomic<NetworkReachability> reachability_;
};

}  // namespace pb
