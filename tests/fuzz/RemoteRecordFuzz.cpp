// A downloaded remote record read as both records it may be.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "game/services/RemoteRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> fields = pb::RemoteRecords::Split(pb::fuzz::Text(data, size));
    std::string why;
    (void)pb::RemoteRecords::ParsePromo(fields, why);
    (void)pb::RemoteRecords::ParseVersion(fields, why);
    return 0;
}
