/*
 * Picks the ad network for a scene on first request and hands out the same shared one afterwards.
 */
#include "engine/platform/AdNetworkProvider.h"

#include "engine/Engine.h"
#include "engine/platform/AndroidAdNetwork.h"
#include "engine/platform/Application.h"
#include "engine/platform/HouseAdNetwork.h"
#include "engine/render/RenderDevice.h"

namespace pb {

// A network given to Set beforehand is returned as it is. The Android one gets a callback rather
// than a number, so it reads the render height at the time it asks.
std::shared_ptr<AdNetwork> AdNetworkProvider::Get() {
    if (!network_) {
        if (Application::platform() == "Android")
            network_ = std::make_shared<AndroidAdNetwork>(
                scene_.engine().androidBridge(),
                [&render = scene_.engine().render()] { return render.height(); });
        else
            network_ = std::make_shared<HouseAdNetwork>(scene_);
    }
    return network_;
}

}  // namespace pb
