// The vector rasteriser: exact coverage at pixel edges, areas of curved outlines, the shape
// terms, paints, soft edges and drawing a part of a picture.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/vector/VectorRaster.h"

namespace pb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Makes a layer with a single adding term, opaque red unless told otherwise. Tests that need to
// cut or intersect push further terms onto the result.
VectorLayer Fill(std::vector<VectorPrimitive> parts,
                 VectorPaint paint = VectorPaint::Solid({1, 0, 0, 1})) {
    VectorLayer layer;
    layer.shape.terms.push_back({VectorTerm::Op::Add, std::move(parts)});
    layer.paint = std::move(paint);
    return layer;
}

// With the default size of 10x10, drawing at 10x10 pixels makes one unit exactly one pixel.
VectorPicture Picture(std::vector<VectorLayer> layers, Vec2 size = {10, 10}) {
    return {size, std::move(layers)};
}

// Renders the whole picture; the region is given by its two corners, not by a corner and a size.
// The scale is the pixel size over the picture size.
RgbaImage Draw(const VectorPicture& p, int w, int h) {
    return VectorRaster::Render(p, {0, 0, p.size.x, p.size.y}, w, h);
}

/// Total alpha of the image in pixels (a full pixel counts 1).
double Covered(const RgbaImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) sum += image.At(x, y).a / 255.0;
    return sum;
}

TEST(VectorRaster, PixelAlignedRectangleIsExactAndHalfPixelEdgesAreHalfCovered) {
    // A rectangle is given by its centre and half its size, so this one covers x 2..6 and y 3..5,
    // on pixel borders all round.
    const auto aligned = Draw(Picture({Fill({VectorPrimitive::Rect({4, 4}, {2, 1}, 0)})}), 10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(aligned.At(x, y).a, inside ? 255 : 0) << x << "," << y;
        }
    EXPECT_EQ(aligned.At(3, 3), (Color32{255, 0, 0, 255}));

    // Half a width of 2.5 moves the sides to 1.5 and 6.5, so columns 1 and 6 are half covered: 0.5
    // * 255 is about 128.
    const auto half = Draw(Picture({Fill({VectorPrimitive::Rect({4, 4}, {2.5f, 2}, 0)})}), 10, 10);
    EXPECT_NEAR(half.At(1, 4).a, 128, 1);  // x 1.5 .. 2 of column 1
    EXPECT_NEAR(half.At(6, 4).a, 128, 1);
    EXPECT_EQ(half.At(2, 4).a, 255);
    EXPECT_EQ(half.At(0, 4).a, 0);
}

struct AreaCase {
    const char* name;
    VectorPrimitive part;
    double area;  // in drawing units
};

class Areas : public ::testing::TestWithParam<AreaCase> {};

TEST_P(Areas, CoverageAddsUpToTheOutlinesArea) {
    // 8 pixels a unit: edges at every angle, off the pixel grid.
    const auto image = Draw(Picture({Fill({GetParam().part})}, {20, 20}), 160, 160);
    // At 8 pixels a unit one square unit is 64 pixels. The sum may differ from the true area by
    // 0.4 percent.
    EXPECT_NEAR(Covered(image) / 64.0, GetParam().area, GetParam().area * 0.004);
}

// The areas come from plain geometry. The rounded rectangle loses (4 - pi) * r * r at its corners;
// the capsule is a strip of width 2r plus one full circle for its two ends. The arc has round ends
// too: 1.2 wide along 130 degrees at radius 6, about 16.3, plus a circle of radius 0.6, about 1.1.
INSTANTIATE_TEST_SUITE_P(
    Outlines, Areas,
    ::testing::Values(
        AreaCase{"circle", VectorPrimitive::Ellipse({9.3f, 10.1f}, {6.2f, 6.2f}), kPi * 6.2 * 6.2},
        AreaCase{"ellipse", VectorPrimitive::Ellipse({10, 9.7f}, {8.1f, 2.3f}), kPi * 8.1 * 2.3},
        AreaCase{"rounded rect", VectorPrimitive::Rect({10.2f, 9.9f}, {6, 4}, 1.5f),
                 12.0 * 8.0 - (4 - kPi) * 1.5 * 1.5},
        AreaCase{"capsule", VectorPrimitive::Capsule({4.1f, 5}, {15, 13.2f}, 1.3f),
                 2 * 1.3 * std::hypot(10.9, 8.2) + kPi * 1.3 * 1.3},
        AreaCase{"arc", VectorPrimitive::Arc({10, 10}, 6, 1.2f, 200, 330),
                 1.2 * 6 * (130 * kPi / 180) + kPi * 0.6 * 0.6},
        AreaCase{"triangle", VectorPrimitive::Polygon({{2.2f, 3.1f}, {17.5f, 6.4f}, {8.3f, 18}}),
                 0.5 * std::fabs((17.5 - 2.2) * (18 - 3.1) - (8.3 - 2.2) * (6.4 - 3.1))}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Google Test allows no spaces in test names, so "rounded rect" becomes "rounded_rect".
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST(VectorRaster, WindingDirectionDoesNotMatterAndAUnionNeverCoversTwice) {
    // The squares cover 1..7 and 3..9 and overlap in 3..7. As they run in opposite directions,
    // simply adding their windings would cancel out there and leave a hole.
    const std::vector<Vec2> clockwise{{1, 1}, {7, 1}, {7, 7}, {1, 7}};
    const std::vector<Vec2> anticlockwise{{3, 3}, {3, 9}, {9, 9}, {9, 3}};
    // Half-transparent paint shows any double cover as a darker overlap.
    const auto image = Draw(Picture({Fill({VectorPrimitive::Polygon(clockwise),
                                           VectorPrimitive::Polygon(anticlockwise)},
                                          VectorPaint::Solid({0, 0, 1, 0.5f}))}),
                            10, 10);
    // One point in the first square only, one in both, one in the second only. All must be 128;
    // painting the overlap twice would give about 191.
    for (auto [x, y] : {std::pair{2, 2}, {5, 5}, {8, 8}}) EXPECT_NEAR(image.At(x, y).a, 128, 1);
    EXPECT_EQ(image.At(8, 2).a, 0);
    EXPECT_EQ(image.At(2, 8).a, 0);
}

TEST(VectorRaster, IntersectKeepsOnlyTheCommonPartAndSubtractCutsAHole) {
    // Covers 1..9 both ways; the intersection then keeps x 5..9, and the circle of radius 1.5
    // round (7, 5) is cut from that.
    VectorLayer cut = Fill({VectorPrimitive::Rect({5, 5}, {4, 4}, 0)});
    cut.shape.terms.push_back(
        {VectorTerm::Op::Intersect, {VectorPrimitive::Rect({8, 5}, {3, 5}, 0)}});
    cut.shape.terms.push_back(
        {VectorTerm::Op::Subtract, {VectorPrimitive::Ellipse({7, 5}, {1.5f, 1.5f})}});
    const auto image = Draw(Picture({cut}), 10, 10);
    EXPECT_EQ(image.At(3, 5).a, 0);    // in the first rect only
    EXPECT_EQ(image.At(6, 2).a, 255);  // in both
    EXPECT_EQ(image.At(7, 5).a, 0);    // in the hole
    // The farthest corner of this pixel, (6, 4), is about 1.41 from the hole's centre, so the
    // whole pixel lies within the radius of 1.5.
    EXPECT_EQ(image.At(6, 4).a, 0);
    EXPECT_EQ(image.At(8, 8).a, 255);
    EXPECT_EQ(image.At(9, 5).a, 0);  // in the second rect only
}

TEST(VectorRaster, GradientsFollowTheirAxisAndStops) {
    const VectorPaint::Stops blackToWhite{{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
    const auto down = Draw(Picture({Fill({VectorPrimitive::Rect({5, 5}, {5, 5}, 0)},
                                         VectorPaint::Linear({0, 0}, {0, 10}, blackToWhite))}),
                           10, 10);
    // The axis runs from right to left, so white is on the left and brightness falls as x grows.
    const auto across = Draw(Picture({Fill({VectorPrimitive::Rect({5, 5}, {5, 5}, 0)},
                                           VectorPaint::Linear({10, 0}, {0, 0}, blackToWhite))}),
                             10, 10);
    for (int i = 0; i + 1 < 10; ++i) {
        EXPECT_LT(down.At(3, i).r, down.At(3, i + 1).r);
        // Pixels of one row are at the same point along a vertical axis, so they must match
        // exactly.
        EXPECT_EQ(down.At(0, i), down.At(9, i));
        EXPECT_GT(across.At(i, 3).r, across.At(i + 1, 3).r);
    }
    // Pixel centre 0.5 of 10: t = 0.05, eased by smoothstep.
    const float t = 0.05f, eased = t * t * (3 - 2 * t);
    // Easing gives 0.00725, about 2 of 255, where a straight ramp would give about 13; the
    // tolerance of 1 tells them apart.
    EXPECT_NEAR(down.At(0, 0).r, eased * 255, 1);

    const auto radial = Draw(
        Picture({Fill({VectorPrimitive::Ellipse({5, 5}, {5, 5})},
                      VectorPaint::Radial({5, 5}, 5, {{0, {1, 1, 0, 1}}, {1, {1, 1, 0, 0}}}))}),
        10, 10);
    EXPECT_GT(radial.At(5, 5).a, 230);
    EXPECT_LT(radial.At(9, 5).a, 40);
    // Fading changes only the alpha; the colour stays at full strength and is not multiplied by
    // it.
    EXPECT_EQ(radial.At(5, 5).g, 255);
}

TEST(VectorRaster, LayersPaintOverEachOtherWithTheirOpacity) {
    VectorLayer top =
        Fill({VectorPrimitive::Rect({5, 5}, {5, 5}, 0)}, VectorPaint::Solid({1, 1, 1, 1}));
    top.opacity = 0.25f;
    const auto image = Draw(
        Picture({Fill({VectorPrimitive::Rect({5, 5}, {5, 5}, 0)}, VectorPaint::Solid({0, 0, 0, 1})),
                 top}),
        4, 4);
    // A quarter of white over black is 0.25 * 255, rounded to 64, and the opaque layer below keeps
    // the alpha at 255.
    EXPECT_EQ(image.At(1, 1), (Color32{64, 64, 64, 255}));
}

TEST(VectorRaster, SoftEdgesRampAcrossTwiceTheirWidth) {
    VectorLayer disc = Fill({VectorPrimitive::Ellipse({50, 50}, {20, 20})});
    disc.soften = 4;  // 8 pixels at 2 pixels a unit
    const auto image = Draw(Picture({disc}, {100, 100}), 200, 200);
    // Reads the pixel r units to the right of the centre, on the middle row. The edge, at r 20, is
    // column 140.
    auto alphaAt = [&](float r) { return image.At(static_cast<int>(2 * (50 + r)), 100).a; };
    // The ramp reaches 4 units to either side of the edge, from 16 to 24: nearly full just inside
    // it, about half on the edge, and nothing at 25.
    EXPECT_GT(alphaAt(20 - 3.8f), 235);
    EXPECT_NEAR(alphaAt(20), 128, 25);
    EXPECT_LT(alphaAt(20 + 3.8f), 20);
    EXPECT_EQ(alphaAt(20 + 5), 0);
    // Blurring keeps the amount of paint.
    EXPECT_NEAR(Covered(image) / 4.0, kPi * 400, kPi * 400 * 0.01);

    // Softening narrower than a pixel leaves the one-pixel edge.
    disc.soften = 0.4f;
    // At 2 pixels a unit 0.4 is only 0.8 of a pixel, so columns 138 and 141, close to either side
    // of the edge at 140, must be full and empty.
    const auto hard = Draw(Picture({disc}, {100, 100}), 200, 200);
    EXPECT_EQ(hard.At(2 * 50 + 2 * 20 + 1, 100).a, 0);
    EXPECT_EQ(hard.At(2 * 50 + 2 * 20 - 2, 100).a, 255);
}

TEST(VectorRaster, APartOfThePictureMatchesTheSameCropOfTheWhole) {
    VectorLayer sky =
        Fill({VectorPrimitive::Rect({50, 50}, {50, 50}, 0)},
             VectorPaint::Linear({10, 0}, {30, 100},
                                 {{0, {0.2f, 0.4f, 0.9f, 1}}, {1, {1, 0.9f, 0.7f, 1}}}));
    VectorLayer cloud = Fill(
        {VectorPrimitive::Ellipse({27, 40}, {9, 4}), VectorPrimitive::Ellipse({33, 37}, {5, 5})},
        VectorPaint::Solid({1, 1, 1, 0.7f}));
    cloud.soften = 1.5f;  // crosses the part's left edge
    // The outline runs past the picture on three sides, so clipping is tested along with the crop.
    VectorLayer hill =
        Fill({VectorPrimitive::Polygon({{-5, 80}, {40, 55}, {105, 75}, {105, 105}, {-5, 105}})},
             VectorPaint::Radial({60, 60}, 50,
                                 {{0, {0.3f, 0.7f, 0.3f, 1}}, {1, {0.1f, 0.3f, 0.1f, 1}}}));
    const VectorPicture picture = Picture({sky, cloud, hill}, {100, 100});
    const auto whole = VectorRaster::Render(picture, {0, 0, 100, 100}, 400, 400);
    // 50 by 65 units on 200 by 260 pixels is 4 pixels a unit, the same scale as the whole;
    // otherwise the pixels could not be compared one to one.
    const auto part = VectorRaster::Render(picture, {30, 25, 80, 90}, 200, 260);
    int worst = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            // The part starts at (30, 25), which is 30 * 4 = 120 and 25 * 4 = 100 pixels into the
            // whole.
            const Color32 a = part.At(x, y), b = whole.At(x + 120, y + 100);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                              std::abs(a.a - b.a)});
        }
    // Compares the largest difference in any channel of any pixel, and allows 2 of 255 for
    // rounding.
    EXPECT_LE(worst, 2);
}

TEST(VectorRaster, StepsDrawOneBandOfRowsEach) {
    const VectorPicture picture = Picture({Fill({VectorPrimitive::Rect({5, 5}, {5, 5}, 0)})});
    VectorRaster raster(picture, {0, 0, 10, 10}, 30, 40);
    int steps = 0;
    while (!raster.done()) {
        raster.Step();
        ++steps;
    }
    // Rounds up, so rows left over after the full bands take one more step. If a band were 16
    // rows, 40 rows would need three: 16, 16 and 8.
    EXPECT_EQ(steps, (40 + VectorRaster::kBandRows - 1) / VectorRaster::kBandRows);
    // A step after the last band does nothing more and returns false.
    EXPECT_FALSE(raster.Step());
    const RgbaImage image = raster.Finish();
    EXPECT_EQ(image.width, 30);
    EXPECT_EQ(image.height, 40);
    // The last pixel of the last row shows that the final band was drawn to its end.
    EXPECT_EQ(image.At(29, 39).a, 255);
}

TEST(VectorRaster, SizesAreKeptWithinTheLimits) {
    const VectorPicture picture = Picture({Fill({VectorPrimitive::Rect({5, 5}, {5, 5}, 0)})});
    // An oversized width is cut to the largest side and a negative height raised to 1, rather than
    // refused.
    VectorRaster huge(picture, {0, 0, 10, 10}, 100000, -3);
    EXPECT_EQ(huge.width(), VectorRaster::kMaxSide);
    EXPECT_EQ(huge.height(), 1);
    // An empty region and an empty picture draw a clear image without failing.
    const auto empty = VectorRaster::Render(picture, {5, 5, 5, 5}, 8, 8);
    EXPECT_EQ(empty.width, 8);
    // With no layers the image stays fully transparent.
    const auto nothing = VectorRaster::Render(VectorPicture{{10, 10}, {}}, {0, 0, 10, 10}, 8, 8);
    EXPECT_EQ(nothing.At(4, 4).a, 0);
}

}  // namespace
}  // namespace pb
