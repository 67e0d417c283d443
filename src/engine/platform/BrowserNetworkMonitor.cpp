#include "engine/platform/BrowserNetworkMonitor.h"

#include <emscripten.h>

namespace pb {

NetworkReachability BrowserNetworkMonitor::Reachability() const {
    // 0 offline, 1 a mobile network, 2 anything else that is online.
    // (C++ tokens: no "===" inside the macro, which the preprocessor would split)
    int state = EM_ASM_INT({
        if (typeof navigator == 'undefined' || navigator.onLine == false) return 0;
        var c = navigator.connection;
        return c && c.type == 'cellular' ? 1 : 2;
    });
    switch (state) {
        case 0:
            return NetworkReachability::NotReachable;
        case 1:
            return NetworkReachability::ViaCarrierDataNetwork;
        default:
            return NetworkReachability::ViaLocalAreaNetwork;
    }
}

}  // namespace pb
