/*
 * Turns picture file text into a VectorPicture and back. Reading goes down the JSON tree through
 * one Reader, from Picture to layers, then paints, shapes and primitives, and checks counts, keys
 * and ranges on the way, so that a bad value ends the read with an error at its place in the file.
 * Writing appends to one string with small text helpers and checks nothing. The two halves have to
 * agree on keys and on the order of numbers in each array.
 */
#include "engine/render/vector/VectorPictureFile.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "engine/scene/JsonReader.h"

namespace pb {
namespace {

std::string Shown(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Reads one file. The checks count on Fail leaving by an exception: the code after a failed check
// goes on as if the value were good. `points` adds up over the whole file, so a Reader must not be
// reused for another one.
struct Reader {
    std::size_t points = 0;

    float Number(const JsonReader& r, float min, float max) {
        const float v = r.AsFloat();
        if (v < min || v > max)
            r.Fail("expected a number from " + Shown(min) + " to " + Shown(max));
        return v;
    }
    float Coordinate(const JsonReader& r) {
        return Number(r, -kMaxVectorCoordinate, kMaxVectorCoordinate);
    }
    float Length(const JsonReader& r) { return Number(r, 0, kMaxVectorCoordinate); }
    Vec2 Point(const JsonReader& r) {
        if (r.Size() != 2) r.Fail("expected [x, y]");
        return {Coordinate(r.At(0)), Coordinate(r.At(1))};
    }
    /// The array's numbers, which must be `count` long (0: any even count of at least 6).
    std::vector<JsonReader> Numbers(const JsonReader& r, std::size_t count, const char* form) {
        // With count 0, 6 numbers pass as three corners, while 4 (too few) and 7 (half a point)
        // fail.
        const std::size_t n = r.Size();
        if (count == 0 ? (n < 6 || n % 2 != 0) : n != count)
            r.Fail(std::string("expected ") + form);
        // Hands back readers rather than floats, so each caller applies its own range to each item
        // and an error still names the exact array element.
        std::vector<JsonReader> items;
        items.reserve(n);
        for (const JsonReader& item : r.Items()) items.push_back(item);
        return items;
    }
    // Takes four items starting at `at`: 0 for a plain colour, 1 for a gradient stop, whose first
    // item is t.
    Color Colour(const std::vector<JsonReader>& v, std::size_t at) {
        return {Number(v[at], 0, 1), Number(v[at + 1], 0, 1), Number(v[at + 2], 0, 1),
                Number(v[at + 3], 0, 1)};
    }

    VectorPaint::Stops Stops(const JsonReader& r) {
        VectorPaint::Stops stops;
        if (r.Size() == 0) r.Fail("expected at least one stop");
        for (const JsonReader& s : r.Items()) {
            const auto v = Numbers(s, 5, "[t, r, g, b, a]");
            const float t = Number(v[0], 0, 1);
            // VectorPaint::Sample relies on this order. Equal t values are allowed and make a hard
            // colour change. Failing on v[0] places the error at the t itself.
            if (!stops.empty() && t < stops.back().first) v[0].Fail("stops must be sorted by t");
            stops.emplace_back(t, Colour(v, 1));
        }
        return stops;
    }

    VectorPaint Paint(const JsonReader& r) {
        r.ExpectOnlyKeys({"solid", "linear", "radial"});
        // The key check above rejects unknown names but lets through an empty object or two paints
        // at once; this leaves exactly one known key. So once solid and linear are ruled out
        // below, the paint must be radial.
        if (r.Keys().size() != 1) r.Fail("expected one of solid, linear, radial");
        if (auto s = r.Maybe("solid"))
            return VectorPaint::Solid(Colour(Numbers(*s, 4, "[r, g, b, a]"), 0));
        if (auto l = r.Maybe("linear")) {
            l->ExpectOnlyKeys({"from", "to", "stops"});
            return VectorPaint::Linear(Point(l->At("from")), Point(l->At("to")),
                                       Stops(l->At("stops")));
        }
        const JsonReader g = r.At("radial");
        g.ExpectOnlyKeys({"centre", "radius", "stops"});
        return VectorPaint::Radial(Point(g.At("centre")), Length(g.At("radius")),
                                   Stops(g.At("stops")));
    }

    VectorPrimitive Primitive(const JsonReader& r) {
        r.ExpectOnlyKeys({"polygon", "ellipse", "rect", "capsule", "arc"});
        const std::vector<std::string> keys = r.Keys();
        if (keys.size() != 1) r.Fail("expected one of polygon, ellipse, rect, capsule, arc");
        // Exactly one known key is left here, so the last case, the arc, needs no test of its own.
        const std::string& kind = keys.front();
        const JsonReader a = r.At(kind);
        if (kind == "polygon") {
            const auto v = Numbers(a, 0, "[x0, y0, x1, y1, x2, y2, ...]");
            // Two numbers make a corner: 8 numbers add 4 points. The total is checked before the
            // corners are stored.
            points += v.size() / 2;
            if (points > kMaxVectorPoints)
                a.Fail("more than " + std::to_string(kMaxVectorPoints) + " points in the file");
            std::vector<Vec2> corners;
            corners.reserve(v.size() / 2);
            for (std::size_t i = 0; i < v.size(); i += 2)
                corners.push_back({Coordinate(v[i]), Coordinate(v[i + 1])});
            return VectorPrimitive::Polygon(std::move(corners));
        }
        // A primitive other than a polygon counts as one point, however many segments its curve is
        // later flattened into.
        ++points;
        if (kind == "ellipse") {
            const auto v = Numbers(a, 4, "[cx, cy, rx, ry]");
            return VectorPrimitive::Ellipse({Coordinate(v[0]), Coordinate(v[1])},
                                            {Length(v[2]), Length(v[3])});
        }
        if (kind == "rect") {
            const auto v = Numbers(a, 5, "[cx, cy, halfWidth, halfHeight, cornerRadius]");
            return VectorPrimitive::Rect({Coordinate(v[0]), Coordinate(v[1])},
                                         {Length(v[2]), Length(v[3])}, Length(v[4]));
        }
        if (kind == "capsule") {
            const auto v = Numbers(a, 5, "[ax, ay, bx, by, radius]");
            return VectorPrimitive::Capsule({Coordinate(v[0]), Coordinate(v[1])},
                                            {Coordinate(v[2]), Coordinate(v[3])}, Length(v[4]));
        }
        const auto v = Numbers(a, 6, "[cx, cy, radius, width, fromDegrees, toDegrees]");
        const float from = Number(v[4], -720, 720);
        // The end is limited relative to the start, so the sweep runs forwards and covers at most
        // one full turn: from 90 allows an end of 90 to 450. VectorRaster::AddOutline walks the
        // outline of an arc on that assumption.
        const float to = Number(v[5], from, from + 360);
        return VectorPrimitive::Arc({Coordinate(v[0]), Coordinate(v[1])}, Length(v[2]),
                                    Length(v[3]), from, to);
    }

    VectorShape Shape(const JsonReader& r) {
        VectorShape shape;
        if (r.Size() == 0) r.Fail("expected an \"add\" term");
        for (const JsonReader& t : r.Items()) {
            t.ExpectOnlyKeys({"add", "intersect", "subtract"});
            const std::vector<std::string> keys = t.Keys();
            if (keys.size() != 1) t.Fail("expected one of add, intersect, subtract");
            const std::string& op = keys.front();
            VectorTerm term;
            // The key check has let only the three names through, so whatever is neither add nor
            // intersect is subtract.
            term.op = op == "add"         ? VectorTerm::Op::Add
                      : op == "intersect" ? VectorTerm::Op::Intersect
                                          : VectorTerm::Op::Subtract;
            // Compares two yes/no answers: the term must be an add exactly when the list is still
            // empty. A leading subtract gives true != false and fails; so does a second add, with
            // false != true. LayerCover takes the first term as the base and cuts it by the
            // others.
            if (shape.terms.empty() != (term.op == VectorTerm::Op::Add))
                t.Fail(shape.terms.empty() ? "the first term must be \"add\""
                                           : "only the first term may be \"add\"");
            const JsonReader parts = t.At(op);
            // An empty list would be a term that covers nothing, which as an intersect would wipe
            // out the whole layer.
            if (parts.Size() == 0) parts.Fail("expected at least one primitive");
            for (const JsonReader& p : parts.Items()) term.parts.push_back(Primitive(p));
            shape.terms.push_back(std::move(term));
        }
        return shape;
    }

    VectorPicture Picture(const JsonReader& r) {
        r.ExpectOnlyKeys({"size", "layers"});
        VectorPicture picture;
        const JsonReader size = r.At("size");
        picture.size = Point(size);
        // Point also admits zero and negative numbers, so the size needs its own check; a
        // drawing's region is a fraction of this size and would be empty without it.
        if (picture.size.x <= 0 || picture.size.y <= 0) size.Fail("expected a size above 0");
        const JsonReader layers = r.At("layers");
        // Checked before the first layer is read, so an oversized file costs no work on its
        // layers.
        if (layers.Size() > kMaxVectorLayers)
            layers.Fail("more than " + std::to_string(kMaxVectorLayers) + " layers");
        for (const JsonReader& l : layers.Items()) {
            l.ExpectOnlyKeys({"paint", "shape", "opacity", "soften"});
            VectorLayer layer;
            layer.paint = Paint(l.At("paint"));
            layer.shape = Shape(l.At("shape"));
            // When a key is absent, the layer keeps the default of VectorLayer: opacity 1, soften
            // 0.
            if (auto o = l.Maybe("opacity")) layer.opacity = Number(*o, 0, 1);
            if (auto s = l.Maybe("soften")) layer.soften = Number(*s, 0, 1000);
            picture.layers.push_back(std::move(layer));
        }
        return picture;
    }
};

/// Appends `v` with at most `decimals` decimals and no trailing zeros.
void Num(std::string& out, float v, int decimals = 3) {
    // Large enough for any finite float: a sign, 39 digits, the point, 4 decimals and the ending
    // zero take 46 characters.
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
    std::string_view s = text;
    // Zeros are cut only behind a decimal point, since those of a whole number such as 100 count.
    // "0.500" becomes "0.5"; "2.000" becomes "2." and then "2".
    if (s.find('.') != std::string_view::npos) {
        while (s.back() == '0') s.remove_suffix(1);
        if (s.back() == '.') s.remove_suffix(1);
    }
    // A tiny negative value such as -0.0001 rounds to "-0.000" and is cut to "-0".
    if (s == "-0") s = "0";
    out.append(s);
}

/// Appends "[a,b,...]" of `values` with `decimals` decimals.
void List(std::string& out, std::initializer_list<float> values, int decimals = 3) {
    out += '[';
    bool first = true;
    for (float v : values) {
        if (!first) out += ',';
        first = false;
        Num(out, v, decimals);
    }
    out += ']';
}

// Rounding to four decimals keeps the stops in order: 0.33333 and 0.33334 both become 0.3333, and
// the reader accepts equal t values.
void Stops(std::string& out, const VectorPaint::Stops& stops) {
    out += '[';
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (i) out += ',';
        const auto& [t, c] = stops[i];
        List(out, {t, c.r, c.g, c.b, c.a}, 4);
    }
    out += ']';
}

// A solid paint is a single object and returns once closed. The gradients leave two objects open,
// their own and the outer one, for the shared tail to add the stops and close both.
void PaintText(std::string& out, const VectorPaint& p) {
    switch (p.kind) {
        case VectorPaint::Kind::Solid:
            out += "{\"solid\":";
            List(out, {p.color.r, p.color.g, p.color.b, p.color.a}, 4);
            out += '}';
            return;
        case VectorPaint::Kind::Linear:
            out += "{\"linear\":{\"from\":";
            List(out, {p.from.x, p.from.y});
            out += ",\"to\":";
            List(out, {p.to.x, p.to.y});
            break;
        case VectorPaint::Kind::Radial:
            out += "{\"radial\":{\"centre\":";
            // A radial paint keeps its centre in `from`.
            List(out, {p.from.x, p.from.y});
            out += ",\"radius\":";
            Num(out, p.radius);
            break;
    }
    out += ",\"stops\":";
    Stops(out, p.stops);
    out += "}}";
}

// The numbers of each kind must stay in the order in which Reader::Primitive indexes them.
// Polygons vary in length, so they are written by a loop and return with their own closing
// brackets.
void PrimitiveText(std::string& out, const VectorPrimitive& p) {
    switch (p.kind) {
        case VectorPrimitive::Kind::Polygon:
            out += "{\"polygon\":[";
            for (std::size_t i = 0; i < p.points.size(); ++i) {
                if (i) out += ',';
                Num(out, p.points[i].x);
                out += ',';
                Num(out, p.points[i].y);
            }
            out += "]}";
            return;
        case VectorPrimitive::Kind::Ellipse:
            out += "{\"ellipse\":";
            List(out, {p.centre.x, p.centre.y, p.extent.x, p.extent.y});
            break;
        case VectorPrimitive::Kind::Rect:
            out += "{\"rect\":";
            List(out, {p.centre.x, p.centre.y, p.extent.x, p.extent.y, p.radius});
            break;
        case VectorPrimitive::Kind::Capsule:
            out += "{\"capsule\":";
            // at() throws when a capsule built in code has fewer than two points, where plain
            // indexing would read past the end.
            List(out, {p.points.at(0).x, p.points.at(0).y, p.points.at(1).x, p.points.at(1).y,
                       p.radius});
            break;
        case VectorPrimitive::Kind::Arc:
            out += "{\"arc\":";
            List(out, {p.centre.x, p.centre.y, p.radius, p.width, p.from, p.to});
            break;
    }
    out += '}';
}

}  // namespace

VectorPicture ReadVectorPicture(std::string_view text, const std::string& file) {
    // A new Reader for each call starts the point count at zero.
    Reader reader;
    return reader.Picture(JsonReader::Parse(text, file));
}

// Writes the picture as it stands, so one built in code with values out of range gives text that
// ReadVectorPicture refuses.
std::string WriteVectorPicture(const VectorPicture& picture) {
    std::string out = "{\"size\": ";
    List(out, {picture.size.x, picture.size.y});
    out += ",\n\"layers\": [\n";
    for (std::size_t i = 0; i < picture.layers.size(); ++i) {
        const VectorLayer& l = picture.layers[i];
        out += "{\"paint\":";
        PaintText(out, l.paint);
        out += ",\"shape\":[";
        for (std::size_t t = 0; t < l.shape.terms.size(); ++t) {
            const VectorTerm& term = l.shape.terms[t];
            if (t) out += ',';
            out += term.op == VectorTerm::Op::Add         ? "{\"add\":["
                   : term.op == VectorTerm::Op::Intersect ? "{\"intersect\":["
                                                          : "{\"subtract\":[";
            for (std::size_t p = 0; p < term.parts.size(); ++p) {
                if (p) out += ',';
                PrimitiveText(out, term.parts[p]);
            }
            out += "]}";
        }
        out += ']';
        // The reader's default is left out to keep the text short. The comparison is with the
        // unrounded value, so 0.99999 is still written, as 1.
        if (l.opacity != 1) {
            out += ",\"opacity\":";
            Num(out, l.opacity, 4);
        }
        if (l.soften != 0) {
            out += ",\"soften\":";
            Num(out, l.soften);
        }
        // JSON allows no comma after the last element, so only layers with a successor get one.
        out += i + 1 < picture.layers.size() ? "},\n" : "}\n";
    }
    out += "]}\n";
    return out;
}

}  // namespace pb
