#pragma once
// Which ad network a scene's ad wrapper talks to: the platform's own (Android through the
// bridge, the house ads elsewhere), made on first request, unless one was put in before (tests
// put a ScriptedAdNetwork in before the scene's wrapper starts).

#include <memory>

#include "engine/platform/AdNetwork.h"
#include "engine/scene/Scene.h"

namespace pb {

class AdNetworkProvider : public SceneService {
  public:
    explicit AdNetworkProvider(Scene& scene) : scene_(scene) {}

    /// The network, made for this platform on the first call.
    std::shared_ptr<AdNetwork> Get();
    /// Replaces the network (before the wrapper starts).
    void Set(std::shared_ptr<AdNetwork> network) { network_ = std::move(network); }

  private:
    Scene& scene_;
    std::shared_ptr<AdNetwork> network_;
};

}  // namespace pb
