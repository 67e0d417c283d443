/*
 * Paints small theme textures that fill their canvas from edge to edge, plus the shade for locked
 * shop logos. The ramps run from light at the top to dark at the bottom and take their length from
 * the canvas, so they suit other heights too. Most are white to grey, so that a tint can colour
 * them; the snow picture and the coloured trail bring their own colours. The functions share no
 * state and can run in any order.
 */
#include "ThemeKitArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pb::gentextures {
namespace {

// The shape takes a centre and half sizes, hence the 0.5. The corner radius is 0, so the corners
// are filled too.
Shape Whole(const Canvas& c) { return Shape::RoundedRect(c.centre(), c.size() * 0.5f, 0); }

}  // namespace

void DrawShadeDecor(Canvas& c) {
    const float h = c.size().y;
    c.Fill(Whole(c),
           Paint::Linear({0, 0}, {0, h},
                         {{0.0f, Hex(0xffffff)}, {0.55f, Hex(0xe6e6e6)}, {1.0f, Hex(0xa8a8a8)}}));
}

void DrawShadeSnow(Canvas& c) {
    const float w = c.size().x, h = c.size().y;
    c.Fill(Whole(c),
           Paint::Linear({0, 0}, {0, h},
                         {{0.0f, Hex(0x3f8f6a)}, {0.6f, Hex(0x2f7757)}, {1.0f, Hex(0x1f5a41)}}));
    // A cap of snow with a wavy lower edge and a blue shadow under it.
    std::vector<Vec2> cap;
    // The outline starts and ends 1 unit outside the canvas, and its top corners lie at y -1, so
    // no soft edge of the snow shows at the border. With a height of 64 the lower edge waves
    // between about 13.2 and 17.6.
    for (float x = -1; x <= w + 1; x += 2)
        cap.push_back({x, h * 0.24f + 2.2f * std::sin(x * 0.35f)});
    cap.push_back({w + 1, -1});
    cap.push_back({-1, -1});
    const Shape snow = Shape::Polygon(cap);
    // Painted before the snow, which then covers all of it but the lowest 2.5 units.
    c.Fill(snow.Translated({0, 2.5f}), Hex(0xb9d3ea, 0.9f));
    c.Fill(snow,
           Paint::Linear({0, 0}, {0, h * 0.3f}, {{0.0f, Hex(0xffffff)}, {1.0f, Hex(0xeef5fc)}}));
}

void DrawShadeCrystal(Canvas& c) {
    const float w = c.size().x, h = c.size().y;
    c.Fill(Whole(c),
           Paint::Linear({0, 0}, {0, h},
                         {{0.0f, Hex(0xffffff)}, {0.5f, Hex(0xcfcfe6)}, {1.0f, Hex(0x8a86b0)}}));
    // Facet highlights: slanted pale bands.
    for (int i = 0; i < 4; ++i) {
        // With a width of 64 the bands start at 7.68, 24.32, 40.96 and 57.6. Each is 5 wide and
        // its foot lies 11 further left, so the first one runs partly off the canvas.
        const float x = w * (0.12f + 0.26f * i);
        c.Fill(Shape::Polygon({{x, 0}, {x + 5, 0}, {x - 6, h}, {x - 11, h}}), Hex(0xffffff, 0.35f));
    }
}

void DrawShadeCloud(Canvas& c) {
    const float h = c.size().y;
    c.Fill(Whole(c),
           Paint::Linear({0, 0}, {0, h},
                         {{0.0f, Hex(0xffffff)}, {0.6f, Hex(0xf4f7fa)}, {1.0f, Hex(0xd3dce6)}}));
}

void DrawShadeHole(Canvas& c) {
    const float h = c.size().y;
    c.Fill(Whole(c),
           Paint::Linear({0, 0}, {0, h},
                         {{0.0f, Hex(0xffffff)}, {0.3f, Hex(0xc8c8c8)}, {1.0f, Hex(0x6a6a6a)}}));
}

void DrawTrailColoured(Canvas& c, Color core, Color edge) {
    const float h = c.size().y;
    c.Fill(Whole(c), Paint([=](Vec2 p) {
               // Like the white trail: fully clear outer rows, a soft core.
               const float v = std::min(1.0f, std::fabs(p.y / h * 2.0f - 1.0f) / 0.92f);
               // Here v is the distance from the middle row, reaching 1 at 92 percent of the way
               // out. For a height of 32, y 8 gives 0.5 / 0.92 = 0.54 and an alpha of about 0.57,
               // and the outer 1.28 units are fully clear. The max keeps a negative base out of
               // pow. This alpha replaces that of both colours.
               const float a = std::pow(std::max(0.0f, 1.0f - v * v), 1.6f);
               // The factor 1.4 makes the edge colour complete at v of about 0.71, while the strip
               // is still visible, so it is not lost in the fade.
               Color col = Color::Lerp(core, edge, std::clamp(v * 1.4f, 0.0f, 1.0f));
               col.a = a;
               return col;
           }));
}

void DrawThemeShade(Canvas& c) {
    // The same tile as the logos (ThemeArt), so the shade covers the picture and no more.
    const Shape tile = Shape::RoundedRect({50, 50}, {45, 45}, 14);
    c.Fill(tile, Paint::Linear({0, 5}, {0, 95},
                               {{0.0f, Hex(0x101a33, 0.42f)}, {1.0f, Hex(0x101a33, 0.62f)}}));
}

}  // namespace pb::gentextures
