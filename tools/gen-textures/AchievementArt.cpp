#include "AchievementArt.h"

#include <string>

#include "Shape.h"

namespace pb::gentextures {

namespace {

// Rounded seven-segment digits: segments a (top), b, c (right, top to bottom), d (bottom),
// e, f (left, bottom to top), g (middle).
constexpr unsigned kSegments[10] = {
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
    0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111,
};

Shape Digit(int digit, Vec2 topLeft, Vec2 size, float thickness) {
    const float x0 = topLeft.x, x1 = topLeft.x + size.x;
    const float y0 = topLeft.y, y1 = topLeft.y + size.y / 2, y2 = topLeft.y + size.y;
    const Vec2 ends[7][2] = {
        {{x0, y0}, {x1, y0}}, {{x1, y0}, {x1, y1}}, {{x1, y1}, {x1, y2}}, {{x0, y2}, {x1, y2}},
        {{x0, y1}, {x0, y2}}, {{x0, y0}, {x0, y1}}, {{x0, y1}, {x1, y1}},
    };
    Shape shape = Shape::Circle(topLeft, 0);
    for (int s = 0; s < 7; ++s)
        if (kSegments[digit] & (1u << s))
            shape = shape.Union(Shape::Capsule(ends[s][0], ends[s][1], thickness));
    return shape;
}

Shape Number(int value, Vec2 centre, float height) {
    const std::string text = std::to_string(value);
    const float width = height * 0.5f, gap = height * 0.3f, thickness = height * 0.11f;
    const float total = width * text.size() + gap * (text.size() - 1);
    Shape shape = Shape::Circle(centre, 0);
    float x = centre.x - total / 2;
    for (char ch : text) {
        shape =
            shape.Union(Digit(ch - '0', {x, centre.y - height / 2}, {width, height}, thickness));
        x += width + gap;
    }
    return shape;
}

}  // namespace

void DrawAchievementMedal(Canvas& c, int level, Color metal, Color ribbon) {
    // The ribbon: two tails behind the medal, each notched at its end.
    const Shape left = Shape::Polygon({{22, 4}, {44, 4}, {56, 46}, {40, 50}});
    const Shape right = Shape::Polygon({{56, 4}, {78, 4}, {60, 50}, {44, 46}});
    c.Fill(left.Union(right).Translated({0, 2}), Hex(0x000000, 0.2f), 1.0f, 1.5f);
    c.Fill(left, Paint::Linear({0, 4}, {0, 50}, {{0.0f, ribbon}, {1.0f, Shade(ribbon, -0.25f)}}));
    c.Fill(right, Paint::Linear({0, 4}, {0, 50},
                                {{0.0f, Shade(ribbon, -0.12f)}, {1.0f, Shade(ribbon, -0.35f)}}));

    // The medal: shadow, rim, face lit from the upper left, an inner ring and a gloss.
    const Vec2 m{50, 62};
    c.Fill(Shape::Circle(m + Vec2{0, 3}, 33), Hex(0x000000, 0.28f), 1.0f, 2.5f);
    c.Fill(
        Shape::Circle(m, 33),
        Paint::Linear({0, 29}, {0, 95}, {{0.0f, Shade(metal, 0.2f)}, {1.0f, Shade(metal, -0.4f)}}));
    const Shape face = Shape::Circle(m, 27);
    c.Fill(face,
           Paint::Radial({40, 50}, 40, {{0.0f, Shade(metal, 0.35f)}, {1.0f, Shade(metal, -0.1f)}}));
    c.Fill(Shape::Ring(m, 23.5f, 1.6f), Shade(metal, -0.3f), 0.6f);
    c.Fill(face.Intersect(Shape::Ellipse({50, 46}, {24, 13})),
           Paint::Linear({0, 36}, {0, 58},
                         {{0.0f, Hex(0xffffff, 0.4f)}, {1.0f, Hex(0xffffff, 0.0f)}}));

    // The level, engraved: a light edge below, the dark figures above it.
    const float height = level >= 100 ? 17.0f : 21.0f;
    const Shape number = Number(level, m + Vec2{0, 1}, height);
    c.Fill(number.Translated({0, 1.2f}), Hex(0xffffff, 0.45f));
    c.Fill(number, Shade(metal, -0.62f));
}

}  // namespace pb::gentextures
