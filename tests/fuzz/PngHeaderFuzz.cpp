// PNG bytes as a downloaded poster or a picture file is read: the header's size is checked
// before anything is decoded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "FuzzEngine.h"
#include "engine/Engine.h"
#include "engine/render/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pb::fuzz::SharedEngine();  // SDL as the game has it
    std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    auto declared = pb::CheckPngHeader(bytes, &error);
    auto image = pb::DecodePng(bytes, &error);
    // A picture is decoded only when its header passed, and then at the size it declared.
    if (image &&
        (!declared || image->width != declared->first || image->height != declared->second))
        std::abort();
    return 0;
}
