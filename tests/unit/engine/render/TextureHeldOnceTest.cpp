// A picture read from a file is held once: once the renderer has its copy, the pixels in memory
// are let go, and whatever needs them later (a resampled copy, an encode, another renderer) gets
// exactly the file's pixels back.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "RenderTestScene.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace pb {
namespace {

// Every pixel different, so a swapped channel or a shifted row shows.
RgbaImage Gradient(int w, int h, bool opaque) {
    RgbaImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y,
                      {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                       static_cast<std::uint8_t>((x + y) * 5),
                       static_cast<std::uint8_t>(opaque ? 255 : 40 + (x * y) % 200)});
    return image;
}

struct Picture {
    const char* name;
    bool opaque;
};
void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

class TextureHeldOnce : public ::testing::TestWithParam<Picture> {};

TEST_P(TextureHeldOnce, PixelsGoWithTheRenderersCopyAndComeBackExactly) {
    test::RenderTestScene t;
    const RgbaImage image = Gradient(37, 23, GetParam().opaque);
    const std::string name = std::string("Textures/") + GetParam().name;
    t.WriteTexture(name + ".png", image);
    std::shared_ptr<Texture> tex = t.engine().renderAssets().LoadTexture(name);
    ASSERT_TRUE(tex);
    EXPECT_TRUE(tex->holdsPixels()) << "nothing drawn yet: memory is the only copy";

    ASSERT_TRUE(tex->NativeFor(t.engine().render()));
    EXPECT_FALSE(tex->holdsPixels()) << "the renderer's copy is the one copy";
    EXPECT_EQ(tex->opaque(), GetParam().opaque);
    std::optional<RgbaImage> back = tex->ReadPixels();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, image.pixels);
    auto png = tex->EncodeToPNG();
    ASSERT_TRUE(png);
    EXPECT_EQ(DecodePng(*png)->pixels, image.pixels);
    EXPECT_FALSE(tex->holdsPixels()) << "reading them does not keep them";
}

// Pictures resampled for the software renderer's 1:1 copies come from the renderer's copy: the
// screen is the one a picture made from the same pixels in memory gives, at every size.
TEST_P(TextureHeldOnce, CopiesResampledFromTheRenderersCopyLookTheSame) {
    const RgbaImage image = Gradient(37, 23, GetParam().opaque);
    auto draw = [&](bool fromFile) {
        test::RenderTestScene t;
        std::shared_ptr<Texture> tex = std::make_shared<Texture>(image);
        if (fromFile) {
            t.WriteTexture("Textures/pic.png", image);
            tex = t.engine().renderAssets().LoadTexture("Textures/pic");
            EXPECT_TRUE(tex);
            if (!tex) return std::vector<RgbaImage>{};
            EXPECT_TRUE(tex->NativeFor(t.engine().render()));
            EXPECT_FALSE(tex->holdsPixels());
        }
        auto material = std::make_shared<Material>("pic", Color::White(), tex);
        GameObject& quad = t.AddQuad("Quad", {0.3f, -0.2f, 0}, 3.1f, material);
        std::vector<RgbaImage> shots;
        for (float scale : {1.0f, 1.7f, 0.55f}) {
            quad.transform().SetLocalScale({scale, scale * 0.8f, 1});
            shots.push_back(t.Render());
        }
        EXPECT_EQ(tex->scaledBuilds(), 3) << "each size a copy resampled from the picture";
        return shots;
    };
    std::vector<RgbaImage> fromFile = draw(true), fromMemory = draw(false);
    ASSERT_EQ(fromFile.size(), 3u);
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromFile[i].pixels, fromMemory[i].pixels);
    }
}

TEST_P(TextureHeldOnce, AnotherRendererGetsThePicture) {
    test::RenderTestScene t;
    const RgbaImage image = Gradient(16, 9, GetParam().opaque);
    const std::string name = std::string("Textures/") + GetParam().name;
    t.WriteTexture(name + ".png", image);
    std::shared_ptr<Texture> tex = t.engine().renderAssets().LoadTexture(name);
    ASSERT_TRUE(tex);
    {
        RenderDevice first(t.engine().log(), true, 64, 64, "first");
        ASSERT_TRUE(tex->NativeFor(first));
        EXPECT_FALSE(tex->holdsPixels());
    }
    // The first renderer is gone with its copy: the pixels come back from the file.
    RenderDevice second(t.engine().log(), true, 64, 64, "second");
    ASSERT_TRUE(tex->NativeFor(second));
    EXPECT_EQ(tex->ReadPixels()->pixels, image.pixels);
    // Both renderers alive: moving over reads the pixels from the live copy.
    RenderDevice third(t.engine().log(), true, 64, 64, "third");
    ASSERT_TRUE(tex->NativeFor(third));
    EXPECT_EQ(tex->ReadPixels()->pixels, image.pixels);
}

INSTANTIATE_TEST_SUITE_P(Pictures, TextureHeldOnce,
                         ::testing::Values(Picture{"opaque", true}, Picture{"translucent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextureHeldOnce, PicturesMadeAtRunTimeKeepTheirPixels) {
    test::RenderTestScene t;
    Texture made(Gradient(8, 8, false));
    ASSERT_TRUE(made.NativeFor(t.engine().render()));
    EXPECT_TRUE(made.holdsPixels()) << "nothing else could give them back";

    // A file's picture given new pixels is one made at run time from then on.
    t.WriteTexture("Textures/changed.png", Gradient(8, 8, true));
    std::shared_ptr<Texture> tex = t.engine().renderAssets().LoadTexture("Textures/changed");
    ASSERT_TRUE(tex);
    ASSERT_TRUE(tex->NativeFor(t.engine().render()));
    RgbaImage replaced = Gradient(8, 8, false);
    replaced.Set(0, 0, {1, 2, 3, 4});
    tex->SetImage(replaced);
    ASSERT_TRUE(tex->NativeFor(t.engine().render()));
    EXPECT_TRUE(tex->holdsPixels());
    EXPECT_EQ(tex->ReadPixels()->pixels, replaced.pixels);
}

TEST(TextureHeldOnce, AFileGoneWhileNoCopyLivesIsNoPictureNotACrash) {
    test::RenderTestScene t;
    t.WriteTexture("Textures/gone.png", Gradient(8, 8, true));
    std::shared_ptr<Texture> tex = t.engine().renderAssets().LoadTexture("Textures/gone");
    ASSERT_TRUE(tex);
    {
        RenderDevice first(t.engine().log(), true, 64, 64, "first");
        ASSERT_TRUE(tex->NativeFor(first));
    }
    std::filesystem::remove(t.assets().path() / "Resources" / "Textures" / "gone.png");
    EXPECT_FALSE(tex->ReadPixels());
    EXPECT_FALSE(tex->NativeFor(t.engine().render()));
    EXPECT_FALSE(tex->EncodeToPNG());
}

}  // namespace
}  // namespace pb
