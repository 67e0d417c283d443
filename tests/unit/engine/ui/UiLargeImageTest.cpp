#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace pb {
namespace {

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

bool Near(Color32 a, Color32 b) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= 8 && d(a.g, b.g) <= 8 && d(a.b, b.b) <= 8;
}

// Pictures magnified to over a thousand pixels go wrong on SDL's software triangles (parts
// shift or vanish, or the rasteriser crashes); the painter blits such rectangles instead. A 512x384
// picture of four coloured quarters is drawn 1200x900 pixels large (centred in a 1400x1400 screen,
// so it spans x 100..1300 and y 250..1150) and must show every quarter whole.
TEST(UiLargeImage, AMagnifiedPictureShowsWholeInEveryCorner) {
    test::UiTestScene t(1400, 1400);
    t.canvas->SetReferenceResolution({1400, 1400});
    RgbaImage pic(512, 384);
    pic.FillRect(0, 0, 256, 192, kRed);
    pic.FillRect(256, 0, 256, 192, kGreen);
    pic.FillRect(0, 192, 256, 192, kBlue);
    pic.FillRect(256, 192, 256, 192, kWhite);
    auto texture = std::make_shared<Texture>(pic);
    texture->SetFilterMode(FilterMode::Point);
    auto& box = t.Box("Pic", {0, 0}, {1200, 900});
    Image& img = box.gameObject().AddComponent<Image>();
    img.SetSprite(Sprite::FromTexture(texture));

    struct Probe {
        int x, y;
        Color32 expected;
    };
    auto check = [&](const char* what, std::initializer_list<Probe> probes) {
        t.eng->RunFrame(*t.scene, nullptr);
        RgbaImage shot = t.eng->render().ReadPixels();
        for (const Probe& p : probes)
            EXPECT_PRED2(Near, shot.At(p.x, p.y), p.expected)
                << what << " at " << p.x << ", " << p.y;
        EXPECT_PRED2(Near, shot.At(50, 700), (Color32{0, 0, 0, 255})) << what << ": outside";
    };
    check("upright", {{110, 260, kRed},
                      {690, 690, kRed},
                      {1290, 260, kGreen},
                      {710, 690, kGreen},
                      {110, 1140, kBlue},
                      {690, 710, kBlue},
                      {1290, 1140, kWhite},
                      {710, 710, kWhite}});

    // Mirrored by a negative scale: the quarters swap sides.
    box.transform().SetLocalScale({-1, 1, 1});
    check("mirrored",
          {{110, 260, kGreen}, {1290, 260, kRed}, {110, 1140, kWhite}, {1290, 1140, kBlue}});

    // The colour still tints it.
    box.transform().SetLocalScale({1, 1, 1});
    img.SetColor({1, 1, 1, 0.5f});
    check("half transparent", {{110, 260, {128, 0, 0, 255}}, {1290, 1140, {128, 128, 128, 255}}});
}

}  // namespace
}  // namespace pb
