/*
 * Walks the system's interface list and stops at the first entry that passes every test.
 */
#include "engine/platform/DesktopNetworkMonitor.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace pb {

NetworkReachability DesktopNetworkMonitor::Reachability() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool reachable = false;
    for (const ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
        // Entries may come without an address, and reading the family below would then follow a
        // null pointer.
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        unsigned flags = i->ifa_flags;
        reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) &&
                    (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    // getifaddrs allocated the list, so it is freed before either result is returned.
    freeifaddrs(list);
    return reachable ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace pb
