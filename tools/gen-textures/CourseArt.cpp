#include "CourseArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pb::gentextures {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void DrawFlagWith(Canvas& c, Color cloth, Color clothDark) {
    // Pole: a white shaft with a rounded cylinder shading and a gold knob.
    const Shape pole = Shape::Capsule({18, 14}, {18, 196}, 3.2f);
    c.Fill(pole.Translated({2.0f, 1.0f}), Hex(0x000000, 0.18f), 1.0f, 1.5f);
    c.Fill(pole,
           Paint::Linear({14.8f, 0}, {21.2f, 0},
                         {{0.0f, Hex(0xd5dbe2)}, {0.35f, Hex(0xffffff)}, {1.0f, Hex(0x9aa5b1)}}));
    c.Fill(Shape::Circle({18, 11}, 5.5f),
           Paint::Radial({16, 9}, 7.0f, {{0.0f, Hex(0xfff2a8)}, {1.0f, Hex(0xd99a0b)}}));

    // Cloth: a rectangle whose top and bottom edges ripple; shading follows the ripple.
    auto wave = [](float x) { return 6.0f * std::sin((x - 21.0f) * 0.13f); };
    std::vector<Vec2> outline;
    for (float x = 21.0f; x <= 94.0f; x += 2.0f) {
        outline.push_back({x, 16.0f + wave(x) * (x - 21.0f) / 73.0f});
    }
    for (float x = 94.0f; x >= 21.0f; x -= 2.0f) {
        outline.push_back({x, 68.0f + wave(x) * (x - 21.0f) / 73.0f});
    }
    const Shape flag = Shape::Polygon(outline);
    c.Fill(flag.Translated({2.5f, 2.5f}), Hex(0x000000, 0.16f), 1.0f, 2.0f);
    c.Fill(flag, Paint([=](Vec2 p) {
               // Folds facing up-left catch the light; the cloth near the pole hangs flat.
               const float x = (p.x - 21.0f) / 73.0f;
               const float slope = std::cos((p.x - 21.0f) * 0.13f) * std::min(1.0f, x * 2.5f);
               const float light = 0.5f + 0.5f * slope;
               return Color::Lerp(clothDark, cloth, 0.2f + 0.8f * light);
           }));
    // A lighter band along the top hem and a seam by the pole.
    c.Fill(flag.Intersect(Shape::RoundedRect({57, 12}, {40, 8}, 0)), Hex(0xffffff, 0.14f));
    c.Fill(Shape::RoundedRect({22.5f, 42}, {1.6f, 27}, 1.5f), Hex(0x000000, 0.12f));
}

// Value noise whose lattice wraps after a given number of cells in each direction, so a tile
// sampled across exactly that many cells repeats without a seam.
class TileNoise {
  public:
    TileNoise(int period, std::uint32_t seed) : period_(period), values_(period * period) {
        std::uint32_t s = seed;
        for (float& v : values_) {
            s = s * 1664525u + 1013904223u;
            v = static_cast<float>(s >> 8) / 16777216.0f;
        }
    }
    /// Noise at lattice position (x, y), wrapping after `wrapX` and `wrapY` cells (at most the
    /// period given to the constructor).
    float At(float x, float y, int wrapX, int wrapY) const {
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        float fx = x - x0;
        float fy = y - y0;
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        auto v = [&](int i, int j) {
            i = ((i % wrapX) + wrapX) % wrapX;
            j = ((j % wrapY) + wrapY) % wrapY;
            return values_[j * period_ + i];
        };
        const float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * fx;
        const float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * fx;
        return a + (b - a) * fy;
    }

  private:
    int period_;
    std::vector<float> values_;
};

// Octaves of tile noise over a tile `size` units wide; every octave wraps exactly.
float Fractal(const TileNoise& n, Vec2 p, float size, int baseCells) {
    float sum = 0.0f;
    float amp = 0.5f;
    int cells = baseCells;
    for (int o = 0; o < 3; ++o) {
        const auto k = static_cast<float>(cells);
        sum += amp * n.At(p.x / size * k, p.y / size * k, cells, cells);
        amp *= 0.5f;
        cells *= 2;
    }
    return sum / 0.875f;
}

}  // namespace

void DrawCoin(Canvas& c) {
    const Vec2 m{50, 50};
    c.Fill(Shape::Circle(m + Vec2{1.5f, 2.5f}, 45), Hex(0x000000, 0.22f), 1.0f, 2.0f);
    // Rim: bright above, deep below; a dark edge; the face sunk inside with a reversed bevel.
    c.Fill(Shape::Circle(m, 46), Hex(0xa0600a));
    c.Fill(Shape::Circle(m, 44),
           Paint::Linear({50, 6}, {50, 94},
                         {{0.0f, Hex(0xfff1a6)}, {0.5f, Hex(0xffc933)}, {1.0f, Hex(0xd98a0c)}}));
    c.Fill(Shape::Circle(m, 35.5f),
           Paint::Linear({50, 14}, {50, 86}, {{0.0f, Hex(0xc98310)}, {1.0f, Hex(0xffe07a)}}));
    c.Fill(Shape::Circle(m, 33),
           Paint::Radial({40, 36}, 50, {{0.0f, Hex(0xffdc5a)}, {1.0f, Hex(0xf5a81c)}}));
    // An embossed star: shadow below right, light above left, then the face.
    const Shape star = Shape::Star(m, 5, 21, 9.5f);
    c.Fill(star.Translated({1.4f, 1.8f}), Hex(0xb06d06));
    c.Fill(star.Translated({-0.8f, -1.0f}), Hex(0xfff4b8));
    c.Fill(star, Paint::Linear({50, 29}, {50, 71}, {{0.0f, Hex(0xffe682)}, {1.0f, Hex(0xf7b52a)}}));
    // Gloss: a diagonal sheen clipped to the coin, and a twinkle.
    const Shape disc = Shape::Circle(m, 44);
    const Shape band = Shape::RoundedRect(m, {9, 60}, 0).Transformed(m, 40).Translated({-14, -8});
    c.Fill(disc.Intersect(band), Hex(0xffffff, 0.28f));
    c.Fill(Shape::Star({73, 24}, 4, 10, 2.2f), Hex(0xffffff, 0.95f));
}

void DrawFlag(Canvas& c) { DrawFlagWith(c, Hex(0xf0434c), Hex(0xa81d2a)); }

void DrawFlagWhite(Canvas& c) { DrawFlagWith(c, Hex(0xffffff), Hex(0xb9c2cc)); }

void DrawFlagColoured(Canvas& c, Color cloth, Color clothDark) {
    DrawFlagWith(c, cloth, clothDark);
}

void DrawCursorDot(Canvas& c) {
    const Vec2 m{32, 32};
    c.Fill(Shape::Circle(m + Vec2{0, 2}, 25), Hex(0x000000, 0.3f), 1.0f, 2.5f);
    // A dark rim, which the theme's tint keeps dark: the dot reads on pale skies.
    c.Fill(Shape::Circle(m, 25), Hex(0x161a20));
    c.Fill(Shape::Circle(m, 21.5f),
           Paint::Radial({27, 26}, 26, {{0.0f, Hex(0xffffff)}, {1.0f, Hex(0xe3e7eb)}}));
    c.Fill(Shape::Ellipse({26, 24}, {7, 5}), Hex(0xffffff, 0.9f), 1.0f, 2.0f);
}

void DrawCursorDotOff(Canvas& c) {
    const Vec2 m{32, 32};
    c.Fill(Shape::Ring(m + Vec2{0, 2}, 21, 9), Hex(0x000000, 0.28f), 1.0f, 2.0f);
    c.Fill(Shape::Ring(m, 21, 9), Hex(0xa9b1ba));
    c.Fill(Shape::Ring(m, 21, 5.5f),
           Paint::Linear({32, 10}, {32, 54}, {{0.0f, Hex(0xffffff)}, {1.0f, Hex(0xdde2e7)}}));
}

void DrawTrail(Canvas& c) {
    const float h = c.size().y;
    c.Fill(Shape::RoundedRect(c.centre(), c.size() * 0.5f, 0), Paint([h](Vec2 p) {
               // 0 at the core, 1 just inside the edges: the outer rows are fully clear, so
               // the ribbon has no hard border however the texture is sampled.
               const float v = std::min(1.0f, std::fabs(p.y / h * 2.0f - 1.0f) / 0.92f);
               const float core = std::pow(std::max(0.0f, 1.0f - v * v), 1.6f);
               return Color{1.0f, 1.0f, 1.0f, core};
           }));
}

void DrawGrassTile(Canvas& c) {
    const TileNoise noise(64, 7);
    const float size = c.size().x;
    c.Fill(Shape::RoundedRect(c.centre(), c.size() * 0.5f, 0), Paint([&noise, size](Vec2 p) {
               const float v = 0.86f + 0.1f * Fractal(noise, p, size, 4);
               return Color{v, v, v, 1.0f};
           }));
    // Short blades scattered over the tile; each is also drawn one tile over in every
    // direction, so blades crossing an edge continue on the opposite side.
    std::uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 260; ++i) {
        const Vec2 root{next() * size, next() * size};
        const float length = 3.0f + 4.0f * next();
        const float lean = (next() - 0.5f) * 3.0f;
        const bool light = next() < 0.45f;
        const Color colour = light ? Hex(0xffffff, 0.35f) : Hex(0x000000, 0.08f);
        const Shape blade = Shape::Capsule(root, root + Vec2{lean, -length}, 0.55f);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                c.Fill(
                    blade.Translated(Vec2{static_cast<float>(dx), static_cast<float>(dy)} * size),
                    colour);
            }
        }
    }
}

void DrawSoilTile(Canvas& c) {
    const TileNoise noise(64, 19);
    const float size = c.size().x;
    c.Fill(Shape::RoundedRect(c.centre(), c.size() * 0.5f, 0), Paint([&noise, size](Vec2 p) {
               const float broad = Fractal(noise, p, size, 4);
               const float grit = noise.At(p.x / size * 32.0f + 7.0f, p.y / size * 32.0f, 32, 32);
               float v = 0.84f + 0.1f * broad;
               if (grit > 0.82f) v -= 0.12f * (grit - 0.82f) / 0.18f;  // scattered pebbles
               return Color{v, v, v, 1.0f};
           }));
}

}  // namespace pb::gentextures
