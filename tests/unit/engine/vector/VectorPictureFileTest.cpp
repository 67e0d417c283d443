// The vector picture file: what is written reads back the same, and every kind of bad file is
// refused with the place and the problem named.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/vector/VectorPictureFile.h"
#include "engine/scene/ContentError.h"

namespace pb {
namespace {

// Builds a picture that uses all three paints, all three term operations and five kinds of
// primitive, so that one round trip exercises them together. The first and last layers leave
// opacity and softening unset, which lets the test check their defaults after reading.
VectorPicture Sample() {
    // The height has no exact float form, so it shows whether the writer keeps enough digits.
    VectorPicture p{{120, 100.078f}, {}};
    VectorLayer sky;
    sky.shape.terms.push_back(
        {VectorTerm::Op::Add, {VectorPrimitive::Rect({60, 50}, {60, 50}, 0)}});
    // Stops need not start at 0 or end at 1; these sit at 0.12 and 0.55 along an axis that runs
    // down the picture.
    sky.paint = VectorPaint::Linear(
        {0, 0}, {0, 100}, {{0.12f, {0.25f, 0.66f, 0.96f, 1}}, {0.55f, {0.8f, 0.93f, 1, 1}}});
    p.layers.push_back(sky);
    VectorLayer planet;
    // Two primitives in one term check that a term keeps its parts and their order.
    planet.shape.terms.push_back({VectorTerm::Op::Add,
                                  {VectorPrimitive::Ellipse({84, 33}, {11, 2.5f}),
                                   VectorPrimitive::Capsule({1, 2}, {3, 4.5f}, 0.16f)}});
    // Terms apply in order, and the first one has to add: the reader refuses a file whose first
    // term cuts, as a case below shows. Cutting and intersecting therefore come after it.
    planet.shape.terms.push_back(
        {VectorTerm::Op::Subtract, {VectorPrimitive::Ellipse({84, 33}, {8.4f, 1.6f})}});
    planet.shape.terms.push_back({VectorTerm::Op::Intersect,
                                  {VectorPrimitive::Polygon({{0, 0}, {10.125f, 0}, {5, -7.5f}}),
                                   VectorPrimitive::Arc({50, 24}, 1, 0.25f, 200, 330)}});
    // Both stops share one colour and differ only in alpha, from a half to nothing, so a lost
    // alpha channel would show.
    planet.paint = VectorPaint::Radial({90, 31}, 11.52f,
                                       {{0, {1, 0.95f, 0.69f, 0.5f}}, {1, {1, 0.95f, 0.69f, 0}}});
    planet.opacity = 0.8f;
    planet.soften = 0.6f;
    p.layers.push_back(planet);
    VectorLayer sun;
    sun.shape.terms.push_back(
        {VectorTerm::Op::Add, {VectorPrimitive::Ellipse({90, 31}, {3.6f, 3.6f})}});
    // These channel values are looked for digit by digit in the written text, so changing them
    // here means changing that check too.
    sun.paint = VectorPaint::Solid({1, 0.9647f, 0.7686f, 1});
    p.layers.push_back(sun);
    return p;
}

TEST(VectorPictureFile, WhatIsWrittenReadsBackTheSame) {
    const VectorPicture p = Sample();
    const std::string text = WriteVectorPicture(p);
    const VectorPicture back = ReadVectorPicture(text, "sample.layers.json");
    // Writing the picture again and comparing the text covers each field the writer knows without
    // listing them. A field that the writer left out would pass unnoticed, which is why single
    // values are checked as well.
    EXPECT_EQ(WriteVectorPicture(back), text);
    // Stops here on a wrong count, because the lines below index into the layers; the check on the
    // terms does the same for them.
    ASSERT_EQ(back.layers.size(), 3u);
    EXPECT_FLOAT_EQ(back.size.y, 100.078f);
    const VectorLayer& planet = back.layers[1];
    ASSERT_EQ(planet.shape.terms.size(), 3u);
    EXPECT_EQ(planet.shape.terms[1].op, VectorTerm::Op::Subtract);
    EXPECT_EQ(planet.shape.terms[2].op, VectorTerm::Op::Intersect);
    EXPECT_EQ(planet.shape.terms[0].parts[1].kind, VectorPrimitive::Kind::Capsule);
    EXPECT_FLOAT_EQ(planet.shape.terms[2].parts[0].points[1].x, 10.125f);
    EXPECT_EQ(planet.shape.terms[2].parts[1].kind, VectorPrimitive::Kind::Arc);
    // The arc's last two numbers are its start and end angles in degrees, 200 and 330.
    EXPECT_FLOAT_EQ(planet.shape.terms[2].parts[1].to, 330);
    EXPECT_EQ(planet.paint.kind, VectorPaint::Kind::Radial);
    EXPECT_FLOAT_EQ(planet.paint.stops[0].second.a, 0.5f);
    EXPECT_FLOAT_EQ(planet.opacity, 0.8f);
    EXPECT_FLOAT_EQ(planet.soften, 0.6f);
    // The sky never set these, so they must come back as full opacity and no softening.
    EXPECT_FLOAT_EQ(back.layers[0].opacity, 1);
    EXPECT_FLOAT_EQ(back.layers[0].soften, 0);
    EXPECT_EQ(back.layers[2].paint.kind, VectorPaint::Kind::Solid);
    // One layer a line, numbers without float noise.
    EXPECT_NE(text.find("\n{\"paint\":{\"solid\":[1,0.9647,0.7686,1]}"), std::string::npos) << text;
}

// One refused file. The name becomes the end of the test's name, so it may hold only letters,
// digits and underscores and must be unique.
struct BadFile {
    const char* name;
    std::string text;
    const char* where;    // JSON pointer in the message
    const char* problem;  // words of the message
};

class BadFiles : public ::testing::TestWithParam<BadFile> {};

// A valid layer: one opaque white rectangle. The cases use it as the good neighbour of the bad
// layer, and the layer limit test repeats it.
const std::string kSky =
    R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"rect":[1,1,1,1,0]}]}]})";
// Puts the layer under test second, after the valid one, so errors inside it must point to
// /layers/1. A reader that always reported the first layer would fail.
std::string With(const std::string& layer) {
    return R"({"size":[10,10],"layers":[)" + kSky + "," + layer + "]}";
}

// Catches the error by hand instead of using EXPECT_THROW, since the message has to be searched.
// An exception of another type is not caught here and fails the test as well.
TEST_P(BadFiles, AreRefusedNamingWhereAndWhat) {
    try {
        ReadVectorPicture(GetParam().text, "Textures/bg_test.layers.json");
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        const std::string message = e.what();
        // The file name, the place and the problem are looked for separately, so the message may
        // be worded freely around them.
        EXPECT_NE(message.find("Textures/bg_test.layers.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().where), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
    }
}

// Each case breaks one rule, and its pointer goes down to the exact value at fault, with array
// positions counted from 0. In "arc_backwards" the end angle 10 is element 5 and lies below the
// start of 90. In "unsorted_stops" the path ends in stops/1/0: stop 1, whose position 0.2 comes
// after 0.5. A misspelt field is refused rather than ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFiles,
    ::testing::Values(
        BadFile{"not_json", "{\"size\": [10, 10], \"layers\": [", "", "JSON"},
        BadFile{"no_size", R"({"layers":[]})", "/size", "missing"},
        BadFile{"zero_size", R"({"size":[0,10],"layers":[]})", "/size", "above 0"},
        BadFile{"unknown_field", R"({"size":[10,10],"layers":[],"scale":2})", "/scale",
                "unknown field"},
        BadFile{
            "misspelt_layer_field",
            With(
                R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"rect":[1,1,1,1,0]}]}],"opacty":1})"),
            "/layers/1/opacty", "unknown field"},
        BadFile{"two_paints", With(R"({"paint":{"solid":[1,1,1,1],"linear":{}},"shape":[]})"),
                "/layers/1/paint", "one of"},
        BadFile{"colour_above_one", With(R"({"paint":{"solid":[1,2,1,1]},"shape":[]})"),
                "/layers/1/paint/solid/1", "from 0 to 1"},
        BadFile{"short_colour", With(R"({"paint":{"solid":[1,1,1]},"shape":[]})"),
                "/layers/1/paint/solid", "[r, g, b, a]"},
        BadFile{
            "unsorted_stops",
            With(
                R"({"paint":{"linear":{"from":[0,0],"to":[0,1],"stops":[[0.5,1,1,1,1],[0.2,0,0,0,1]]}},"shape":[]})"),
            "/layers/1/paint/linear/stops/1/0", "sorted"},
        BadFile{"no_stops",
                With(R"({"paint":{"radial":{"centre":[0,0],"radius":1,"stops":[]}},"shape":[]})"),
                "/layers/1/paint/radial/stops", "at least one stop"},
        BadFile{"no_terms", With(R"({"paint":{"solid":[1,1,1,1]},"shape":[]})"), "/layers/1/shape",
                "\"add\""},
        BadFile{
            "first_term_cuts",
            With(R"({"paint":{"solid":[1,1,1,1]},"shape":[{"subtract":[{"ellipse":[1,1,1,1]}]}]})"),
            "/layers/1/shape/0", "first term"},
        BadFile{
            "second_add",
            With(
                R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"ellipse":[1,1,1,1]}]},{"add":[{"ellipse":[1,1,1,1]}]}]})"),
            "/layers/1/shape/1", "only the first"},
        BadFile{"polygon_of_two_points",
                With(R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"polygon":[0,0,1,1]}]}]})"),
                "/layers/1/shape/0/add/0/polygon", "x2, y2"},
        BadFile{"unknown_primitive",
                With(R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"star":[0,0,1,1]}]}]})"),
                "/layers/1/shape/0/add/0/star", "unknown field"},
        BadFile{"negative_radius",
                With(R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"ellipse":[0,0,-1,1]}]}]})"),
                "/layers/1/shape/0/add/0/ellipse/2", "from 0"},
        BadFile{
            "far_coordinate",
            With(R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"ellipse":[1e9,0,1,1]}]}]})"),
            "/layers/1/shape/0/add/0/ellipse/0", "from -100000"},
        BadFile{
            "arc_backwards",
            With(R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"arc":[0,0,1,1,90,10]}]}]})"),
            "/layers/1/shape/0/add/0/arc/5", "from 90"},
        BadFile{"string_number",
                With(R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"rect":[1,"1",1,1,0]}]}]})"),
                "/layers/1/shape/0/add/0/rect/1", "expected a number"},
        BadFile{
            "opacity_above_one",
            With(
                R"({"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"rect":[1,1,1,1,0]}]}],"opacity":1.5})"),
            "/layers/1/opacity", "from 0 to 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VectorPictureFile, TooManyLayersAreRefused) {
    std::string text = R"({"size":[10,10],"layers":[)";
    // Runs up to and including the limit, which makes one layer too many. Only the first goes
    // without a comma before it.
    for (std::size_t i = 0; i <= kMaxVectorLayers; ++i) text += (i ? "," : "") + kSky;
    text += "]}";
    try {
        ReadVectorPicture(text, "big.layers.json");
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        // The limit is written out in words here, so a message that names another number fails the
        // test.
        EXPECT_NE(std::string(e.what()).find("more than 20000 layers"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace pb
