// The flat JSON document and its reader: every value read back as nlohmann's own parser reads it,
// the same errors, paths in errors, and a parse that does not allocate per value.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "MallocCounter.h"
#include "engine/scene/JsonDocument.h"
#include "engine/scene/JsonReader.h"

namespace pb {
namespace {

using Kind = JsonDocument::Kind;

/// Value `v` of `doc` rebuilt as nlohmann's tree (a repeated key: the last one, as nlohmann).
nlohmann::json Rebuild(const JsonDocument& doc, std::uint32_t v) {
    // Walks the document recursively by value number, so it suits only the shallow texts of these
    // tests. Arrays are read by index and objects by stepping from member to member, which
    // exercises both ways through the document.
    switch (doc.kind(v)) {
        case Kind::Null:
            return nullptr;
        case Kind::Boolean:
            return doc.boolean(v);
        case Kind::Integer:
            return doc.integer(v);
        // Kept apart from Integer because 18446744073709551615 fits only an unsigned 64-bit
        // number, while -9223372036854775808 needs a signed one.
        case Kind::Unsigned:
            return doc.unsignedInteger(v);
        case Kind::Float:
            return doc.number(v);
        case Kind::String:
            return std::string(doc.string(v));
        case Kind::Array: {
            nlohmann::json out = nlohmann::json::array();
            for (std::uint32_t i = 0; i < doc.count(v); ++i) {
                // Checks that both ways of reaching an element agree: by index, and by starting at
                // the first value and stepping with next. The step has to pass over everything
                // nested inside the element before.
                EXPECT_EQ(doc.element(v, i),
                          i == 0 ? doc.first(v) : doc.next(doc.element(v, i - 1)));
                out.push_back(Rebuild(doc, doc.element(v, i)));
            }
            return out;
        }
        case Kind::Object: {
            nlohmann::json out = nlohmann::json::object();
            std::uint32_t at = doc.first(v);
            // The count ends the walk, not the value of at, so an empty object never uses what
            // first gave. A member is known by the number of its value, and key gives the name
            // that belongs to it.
            for (std::uint32_t n = doc.count(v); n > 0; --n, at = doc.next(at))
                out[std::string(doc.key(at))] = Rebuild(doc, at);
            return out;
        }
    }
    // Each case above returns, so this is reached only by a kind that is not listed.
    return nullptr;
}

TEST(JsonDocument, ReadsEveryValueAsNlohmannDoes) {
    // Chosen for the edges: empty containers, bare values at the top, the ends of the 64-bit
    // integers, escapes with a surrogate pair, empty keys, a value after deep nesting, repeated
    // keys and surrounding white space.
    const char* texts[] = {
        "{}",
        "[]",
        "null",
        "-0.5",
        R"("plain")",
        R"({"a": [1, -2, 3.25, 1e300, 18446744073709551615, -9223372036854775808]})",
        R"({"s": "tab\tquote\" slash\/ back\\ \u00e9 \ud83d\ude00", "e": ""})",
        R"({"k/with~odd": {"": [true, false, null]}})",
        R"([[[]], [{}], [[1, [2, [3]]], {"x": {"y": [4]}}], "after"])",
        R"({"children": [{"name": "A", "children": []}, {"name": "B", "components": [{"type": "T"}]}],
            "name": "root", "position": [0.0, 1.5, -2]})",
        R"({"dup": 1, "other": 2, "dup": [3]})",
        "  \n\t[1,2]\n  ",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto doc = JsonDocument::Parse(text, "t.json");
        nlohmann::json expected = nlohmann::json::parse(text);
        // The root is value 0, so rebuilding from there covers the whole document.
        EXPECT_EQ(Rebuild(*doc, 0), expected);
        EXPECT_EQ(doc->next(0), doc->size()) << "the root spans the document";
        // The second way to make a document, from a tree already parsed, must hold the same values
        // as the parse from text.
        auto copy = JsonDocument::From(expected, "t.json");
        EXPECT_EQ(Rebuild(*copy, 0), expected);
    }
}

std::string ErrorOf(auto&& f) {
    // Returns a marker rather than an empty string when nothing is thrown, so that "no error" can
    // be told from an error without text.
    try {
        f();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(JsonDocument, SyntaxErrorsReadAsTheTreeParserReportsThem) {
    // Covers empty and unfinished input, a missing colon, text after the end, a cut literal, a
    // trailing comma, numbers beyond a double, an unknown escape and a leading zero.
    const char* texts[] = {"",
                           "{",
                           "[1, 2",
                           R"({"a" 1})",
                           "[1] x",
                           "tru",
                           R"({"a": 1,})",
                           "[1e400]",
                           R"({"a": {"b": [-1E+999]}})",
                           "\"\\x\"",
                           "[01]"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string expected = ErrorOf([&] { ParseJson(text, "Levels/Bad.json"); });
        // Without this a text that both parsers accepted would compare equal below and pass.
        ASSERT_NE(expected, "(no error)");
        EXPECT_EQ(ErrorOf([&] { JsonReader::Parse(text, "Levels/Bad.json"); }), expected);
    }
    // Pins the wording itself, since the comparison above would also hold if both messages changed
    // together. The text has five bytes, so byte 6 is where the parser met the end.
    EXPECT_EQ(ErrorOf([&] { JsonReader::Parse("[1, 2", "Levels/Bad.json"); }),
              "Levels/Bad.json: /: invalid JSON at byte 6");
}

TEST(JsonDocument, DeepNestingParsesWithoutRecursion) {
    // Deep enough that a parser using a stack frame for each level would be likely to overflow the
    // stack.
    constexpr int kDepth = 200000;
    std::string text = std::string(kDepth, '[') + std::string(kDepth, ']');
    JsonReader root = JsonReader::Parse(text, "deep.json");
    // Each array holds just the next one, so the size is 1 at any level but the innermost.
    EXPECT_EQ(root.Size(), 1u);
    EXPECT_EQ(root.At(size_t{0}).Size(), 1u);
    nlohmann::json deep = nlohmann::json::parse(text);
    // The conversion from a tree has to cope with the same depth as the parse from text.
    JsonReader copy(deep, "deep.json");
    EXPECT_EQ(copy.At(size_t{0}).At(size_t{0}).Size(), 1u);
}

TEST(JsonReader, ErrorsNameThePathOfTheValue) {
    JsonReader root = JsonReader::Parse(
        R"({"children": [{"name": "A"}, {"pos": [1, "two"]}, {"name": 3}], "list": [[0], 7]})",
        "Levels/Paths.json");
    struct Case {
        std::function<void()> read;
        std::string error;
    };
    // Each read fails in its own way. A missing or wrong member is named by its full path, with
    // the member's name or index at the end, while an index out of range is reported at the array
    // itself.
    Case cases[] = {
        {[&] { root.At("children").At(1).String("name"); },
         "Levels/Paths.json: /children/1/name: missing field"},
        {[&] { root.At("children").At(1).GetVec2("pos"); },
         "Levels/Paths.json: /children/1/pos/1: expected a number, found a string"},
        {[&] { root.At("children").At(2).String("name"); },
         "Levels/Paths.json: /children/2/name: expected a string, found a number"},
        {[&] { root.At("children").At(3); }, "Levels/Paths.json: /children: index 3 out of range"},
        {[&] { root.At("list").AsInts(); },
         "Levels/Paths.json: /list/0: expected an integer, found an array"},
        {[&] { root.At("list").At(1).Size(); },
         "Levels/Paths.json: /list/1: expected an array, found a number"},
        {[&] { root.At("children").At(0).ExpectOnlyKeys({"title"}); },
         "Levels/Paths.json: /children/0/name: unknown field"},
        {[&] { root.At("children").Keys(); },
         "Levels/Paths.json: /children: expected an object, found an array"},
    };
    // The reads are stored as functions, so nothing is thrown until ErrorOf calls them here.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.read), c.error);

    std::vector<std::string> paths;
    // Readers got by iterating must know their index in the path just as those got through At do.
    for (const JsonReader& child : root.At("children").Items()) paths.push_back(child.path());
    EXPECT_EQ(paths, (std::vector<std::string>{"/children/0", "/children/1", "/children/2"}));
    EXPECT_EQ(root.Keys(), (std::vector<std::string>{"children", "list"}));
    EXPECT_FALSE(root.At("list").Maybe("x")) << "an array has no members";
}

TEST(JsonReader, ReadsValuesOfAContentFile) {
    JsonReader root = JsonReader::Parse(
        R"({"v": [[0, 1], [2.5, -3, 4]], "tri": [0, 1, 2, 2, 1, 3], "c": "#FF000080",
            "rot": [0, 0, 90], "none": null, "dup": 1, "dup": 2, "big": 3.0})",
        "x.json");
    std::vector<Vec3> v = root.At("v").AsVec3s();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].x, 2.5f);
    EXPECT_EQ(v[1].z, 4.0f);
    // The first element has only two numbers, so its z is filled in as 0.
    EXPECT_EQ(v[0].z, 0.0f);
    EXPECT_EQ(root.At("tri").AsInts(), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(root.At("tri").At(5).AsInt(), 3);
    // The last two digits are the alpha: hexadecimal 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(root.GetColor("c").a, 128 / 255.0f, 1e-6f);
    EXPECT_TRUE(root.At("none").IsNull());
    EXPECT_FALSE(root.At("dup").IsNull());
    EXPECT_EQ(root.Int("dup"), 2) << "a repeated key reads as its last value";
    // Written as 3.0 in the text; a float without a fraction is accepted as an integer.
    EXPECT_EQ(root.Int("big"), 3);
    // The second argument is what an absent field reads as; without one, a missing field is an
    // error.
    EXPECT_EQ(root.Int("absent", 7), 7);
}

// The list readers take the values straight from the document; what they refuse must fail as
// the element's own reader does, at the element's path, wherever in the list it stands.
TEST(JsonReader, ListReadersRefuseWhatTheElementReadersRefuse) {
    struct Case {
        std::string list;
        std::function<void(const JsonReader&)> read;
        std::string error;  // empty: read without error
    };
    // These wrap the readers so that the table can choose one for each case. The values are thrown
    // away, since only the error matters here.
    auto vec3s = [](const JsonReader& r) { r.AsVec3s(); };
    auto vec2s = [](const JsonReader& r) { r.AsVec2s(); };
    auto ints = [](const JsonReader& r) { r.AsInts(); };
    auto floats = [](const JsonReader& r) { r.AsFloats(); };
    auto colors = [](const JsonReader& r) {
        // Goes through the elements one by one, so the colour cases test AsColor on each rather
        // than a reader of whole lists.
        for (const JsonReader& c : r.Items()) c.AsColor();
    };
    // Most failing lists begin with good elements, so the path must name the right index. The
    // ranges are those of the result: 1e39 fits a double but not a float, which ends near 3.4e38,
    // and 2147483647 is the largest int that is accepted.
    const Case cases[] = {
        {"[[0, 1], [2, 3, 4], [5, 6]]", vec3s, ""},
        {"[[0, 1], [2, 3, 4], [5, \"6\"]]", vec3s, "/l/2/1: expected a number, found a string"},
        {"[[0, 1], [2]]", vec3s, "/l/1: expected [x, y] or [x, y, z]"},
        {"[[0, 1], [2, 3, 4, 5]]", vec3s, "/l/1: expected [x, y] or [x, y, z]"},
        {"[[0, 1], 7]", vec3s, "/l/1: expected [x, y] or [x, y, z]"},
        {"[[0, 1], [1e39, 0]]", vec3s, "/l/1/0: number out of range"},
        {"{\"a\": [0, 1]}", vec3s, "/l: expected an array, found an object"},
        {"[[0, 1], [2, 3]]", vec2s, ""},
        {"[[0, 1], [2, 3, 4]]", vec2s, "/l/1: expected [x, y]"},
        {"[[0, 1], [null, 3]]", vec2s, "/l/1/0: expected a number, found null"},
        {"[0, 1, -2, 2147483647, 4.0]", ints, ""},
        {"[0, 1, 2.5]", ints, "/l/2: expected an integer, found a number"},
        {"[0, 3000000000]", ints, "/l/1: integer out of range"},
        {"[0, -3000000000]", ints, "/l/1: integer out of range"},
        {"[0, 1, true]", ints, "/l/2: expected an integer, found a boolean"},
        {"[0, 1.5, -2e30]", floats, ""},
        {"[0, 1.5, -2e300]", floats, "/l/2: number out of range"},
        {"[0, [1]]", floats, "/l/1: expected a number, found an array"},
        {"[[1, 0, 0], \"#00FF00\", [0, 0, 1, 0.5]]", colors, ""},
        {"[[1, 0, 0], [0, 1]]", colors,
         "/l/1: expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]"},
        {"[[1, 0, 0], [0, 1, \"x\"]]", colors, "/l/1/2: expected a number, found a string"},
    };
    for (const Case& c : cases) {
        // The list is placed under the key "l", which is why each expected path begins with /l.
        JsonReader root = JsonReader::Parse("{\"l\": " + c.list + "}", "m.json");
        std::string error = ErrorOf([&] { c.read(root.At("l")); });
        // The table leaves out the file name, which is the same for all cases and is put in front
        // here.
        EXPECT_EQ(error, c.error.empty() ? "(no error)" : "m.json: " + c.error) << c.list;
    }
}

TEST(JsonReader, ListReadersReadEveryElementInOrder) {
    JsonReader root = JsonReader::Parse(
        R"({"v": [[0, 1], [2.5, -3, 4], [1e3, 7]], "uv": [[0.25, 1], [3, -4]],
            "i": [5, 0, 4294967295, -7, 9.0], "f": [1, -0.5, 3000000000],
            "c": [[1, 0.5, 0], [0, 0, 1, 0.25]]})",
        "x.json");
    std::vector<Vec3> v = root.At("v").AsVec3s();
    ASSERT_EQ(v.size(), 3u);
    // Compared whole, so the z filled in for a pair is checked together with the values that were
    // read.
    EXPECT_EQ(v[0], (Vec3{0, 1, 0}));
    EXPECT_EQ(v[1], (Vec3{2.5f, -3, 4}));
    EXPECT_EQ(v[2], (Vec3{1000, 7, 0}));
    std::vector<Vec2> uv = root.At("uv").AsVec2s();
    ASSERT_EQ(uv.size(), 2u);
    EXPECT_EQ(uv[0], (Vec2{0.25f, 1}));
    EXPECT_EQ(uv[1], (Vec2{3, -4}));
    // 4294967295 is 2^32 - 1 and would become -1 if it were cut down to 32 bits. It must be
    // refused, at its own index 2, although good values stand on both sides.
    EXPECT_EQ(ErrorOf([&] { root.At("i").AsInts(); }), "x.json: /i/2: integer out of range");
    // 3000000000 is too large for an int but within a float, so the same kind of number is
    // accepted here.
    EXPECT_EQ(root.At("f").AsFloats(), (std::vector<float>{1, -0.5f, 3e9f}));
    Color c = root.At("c").At(1).AsColor();
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_EQ(c.a, 0.25f);
    EXPECT_EQ(root.At("c").At(size_t{0}).AsColor().a, 1.0f) << "alpha defaults to opaque";
    // The readers of a single element must agree with the list readers on the same data.
    EXPECT_EQ(root.At("v").At(1).AsVec3(), (Vec3{2.5f, -3, 4}));
    EXPECT_EQ(root.At("uv").At(1).AsVec2(), (Vec2{3, -4}));
}

TEST(JsonDocument, ParsingALevelTemplateAllocatesAFewTimesNotPerValue) {
    // Without a counting allocator the number of calls would say nothing, so the test is skipped
    // rather than passed.
    if (!alloc::Counting()) GTEST_SKIP() << "this build does not count allocator calls";
    namespace fs = std::filesystem;
    fs::path file = fs::path(PARBOUNCE_DEFAULT_ASSETS) / "Resources" / "Levels" / "Hole02.json";
    // Binary mode gives the bytes as they are on disk, without any change to line ends.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the text empty and stops the test here. The size also
    // makes sure that there is enough content for the count to mean something.
    ASSERT_GT(text.str().size(), 10000u) << file;
    long long before = alloc::ThreadCount();
    // text.str() returns a copy, so its allocation falls within the counted stretch as well.
    auto doc = JsonDocument::Parse(text.str(), "Resources/Levels/Hole02.json");
    // Taken before any further check, so that allocations made by the test framework are not
    // counted.
    long long calls = alloc::ThreadCount() - before;
    EXPECT_GT(doc->size(), 1000u);
    // The values, the strings, the parser's stacks and token buffer: a tree costs thousands.
    EXPECT_LE(calls, 24) << doc->size() << " values";
}

}  // namespace
}  // namespace pb
