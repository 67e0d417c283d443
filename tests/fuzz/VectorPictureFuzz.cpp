// A backdrop's vector picture file as VectorBackdrop reads it, then drawn small (the whole
// picture and a part reaching past its edge).

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "engine/render/vector/VectorPictureFile.h"
#include "engine/render/vector/VectorRaster.h"
#include "engine/scene/ContentError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const pb::VectorPicture picture =
            pb::ReadVectorPicture(pb::fuzz::Text(data, size), "Textures/fuzz.layers.json");
        const pb::Vec2 s = picture.size;
        (void)pb::VectorRaster::Render(picture, {0, 0, s.x, s.y}, 48, 40);
        (void)pb::VectorRaster::Render(picture, {-0.25f * s.x, 0.5f * s.y, 0.5f * s.x, 1.5f * s.y},
                                       33, 17);
    } catch (const pb::ContentError&) {
    }
    return 0;
}
