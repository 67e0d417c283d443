#include "engine/render/vector/VectorPictureFile.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/scene/JsonReader.h"

namespace pb {
namespace {

std::string Shown(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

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
        const std::size_t n = r.Size();
        if (count == 0 ? (n < 6 || n % 2 != 0) : n != count)
            r.Fail(std::string("expected ") + form);
        std::vector<JsonReader> items;
        items.reserve(n);
        for (const JsonReader& item : r.Items()) items.push_back(item);
        return items;
    }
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
            if (!stops.empty() && t < stops.back().first) v[0].Fail("stops must be sorted by t");
            stops.emplace_back(t, Colour(v, 1));
        }
        return stops;
    }

    VectorPaint Paint(const JsonReader& r) {
        r.ExpectOnlyKeys({"solid", "linear", "radial"});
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
        const std::string& kind = keys.front();
        const JsonReader a = r.At(kind);
        if (kind == "polygon") {
            const auto v = Numbers(a, 0, "[x0, y0, x1, y1, x2, y2, ...]");
            points += v.size() / 2;
            if (points > kMaxVectorPoints)
                a.Fail("more than " + std::to_string(kMaxVectorPoints) + " points in the file");
            std::vector<Vec2> corners;
            corners.reserve(v.size() / 2);
            for (std::size_t i = 0; i < v.size(); i += 2)
                corners.push_back({Coordinate(v[i]), Coordinate(v[i + 1])});
            return VectorPrimitive::Polygon(std::move(corners));
        }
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
            term.op = op == "add"         ? VectorTerm::Op::Add
                      : op == "intersect" ? VectorTerm::Op::Intersect
                                          : VectorTerm::Op::Subtract;
            if (shape.terms.empty() != (term.op == VectorTerm::Op::Add))
                t.Fail(shape.terms.empty() ? "the first term must be \"add\""
                                           : "only the first term may be \"add\"");
            const JsonReader parts = t.At(op);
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
        if (picture.size.x <= 0 || picture.size.y <= 0) size.Fail("expected a size above 0");
        const JsonReader layers = r.At("layers");
        if (layers.Size() > kMaxVectorLayers)
            layers.Fail("more than " + std::to_string(kMaxVectorLayers) + " layers");
        for (const JsonReader& l : layers.Items()) {
            l.ExpectOnlyKeys({"paint", "shape", "opacity", "soften"});
            VectorLayer layer;
            layer.paint = Paint(l.At("paint"));
            layer.shape = Shape(l.At("shape"));
            if (auto o = l.Maybe("opacity")) layer.opacity = Number(*o, 0, 1);
            if (auto s = l.Maybe("soften")) layer.soften = Number(*s, 0, 1000);
            picture.layers.push_back(std::move(layer));
        }
        return picture;
    }
};

/// `v` with at most `decimals` decimals and no trailing zeros.
std::string Num(float v, int decimals = 3) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}
std::string Unit(float v) { return Num(v, 4); }
std::string List(std::initializer_list<std::string> items) {
    std::string s = "[";
    for (const std::string& i : items) s += (s.size() > 1 ? "," : "") + i;
    return s + "]";
}
std::string Pt(Vec2 p) { return List({Num(p.x), Num(p.y)}); }

std::string Stops(const VectorPaint::Stops& stops) {
    std::string s = "[";
    for (const auto& [t, c] : stops)
        s +=
            (s.size() > 1 ? "," : "") + List({Unit(t), Unit(c.r), Unit(c.g), Unit(c.b), Unit(c.a)});
    return s + "]";
}

std::string PaintText(const VectorPaint& p) {
    switch (p.kind) {
        case VectorPaint::Kind::Solid:
            return "{\"solid\":" +
                   List({Unit(p.color.r), Unit(p.color.g), Unit(p.color.b), Unit(p.color.a)}) + "}";
        case VectorPaint::Kind::Linear:
            return "{\"linear\":{\"from\":" + Pt(p.from) + ",\"to\":" + Pt(p.to) +
                   ",\"stops\":" + Stops(p.stops) + "}}";
        case VectorPaint::Kind::Radial:
            break;
    }
    return "{\"radial\":{\"centre\":" + Pt(p.from) + ",\"radius\":" + Num(p.radius) +
           ",\"stops\":" + Stops(p.stops) + "}}";
}

std::string PrimitiveText(const VectorPrimitive& p) {
    switch (p.kind) {
        case VectorPrimitive::Kind::Polygon: {
            std::string s = "{\"polygon\":[";
            for (std::size_t i = 0; i < p.points.size(); ++i)
                s += (i ? "," : "") + Num(p.points[i].x) + "," + Num(p.points[i].y);
            return s + "]}";
        }
        case VectorPrimitive::Kind::Ellipse:
            return "{\"ellipse\":" +
                   List({Num(p.centre.x), Num(p.centre.y), Num(p.extent.x), Num(p.extent.y)}) + "}";
        case VectorPrimitive::Kind::Rect:
            return "{\"rect\":" +
                   List({Num(p.centre.x), Num(p.centre.y), Num(p.extent.x), Num(p.extent.y),
                         Num(p.radius)}) +
                   "}";
        case VectorPrimitive::Kind::Capsule:
            return "{\"capsule\":" +
                   List({Num(p.points.at(0).x), Num(p.points.at(0).y), Num(p.points.at(1).x),
                         Num(p.points.at(1).y), Num(p.radius)}) +
                   "}";
        case VectorPrimitive::Kind::Arc:
            break;
    }
    return "{\"arc\":" +
           List({Num(p.centre.x), Num(p.centre.y), Num(p.radius), Num(p.width), Num(p.from),
                 Num(p.to)}) +
           "}";
}

}  // namespace

VectorPicture ReadVectorPicture(std::string_view text, const std::string& file) {
    Reader reader;
    return reader.Picture(JsonReader::Parse(text, file));
}

std::string WriteVectorPicture(const VectorPicture& picture) {
    std::string out = "{\"size\": " + Pt(picture.size) + ",\n\"layers\": [\n";
    for (std::size_t i = 0; i < picture.layers.size(); ++i) {
        const VectorLayer& l = picture.layers[i];
        out += "{\"paint\":" + PaintText(l.paint) + ",\"shape\":[";
        for (std::size_t t = 0; t < l.shape.terms.size(); ++t) {
            const VectorTerm& term = l.shape.terms[t];
            const char* op = term.op == VectorTerm::Op::Add         ? "add"
                             : term.op == VectorTerm::Op::Intersect ? "intersect"
                                                                    : "subtract";
            out += std::string(t ? "," : "") + "{\"" + op + "\":[";
            for (std::size_t p = 0; p < term.parts.size(); ++p)
                out += (p ? "," : "") + PrimitiveText(term.parts[p]);
            out += "]}";
        }
        out += "]";
        if (l.opacity != 1) out += ",\"opacity\":" + Unit(l.opacity);
        if (l.soften != 0) out += ",\"soften\":" + Num(l.soften);
        out += i + 1 < picture.layers.size() ? "},\n" : "}\n";
    }
    out += "]}\n";
    return out;
}

}  // namespace pb
