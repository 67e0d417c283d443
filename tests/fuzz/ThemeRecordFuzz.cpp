// A theme record as the themes folder is read at start.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "engine/Engine.h"
#include "engine/resources/Resources.h"
#include "game/themes/ThemeLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pb::Engine& engine = pb::fuzz::SharedEngine();
    pb::TextAsset asset{"Settings/Themes/Fuzz", std::string(pb::fuzz::Text(data, size))};
    (void)pb::ThemeLoader::Parse(asset, engine.log());
    return 0;
}
