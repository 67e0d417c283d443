#include "engine/scene/JsonReader.h"

#include <cmath>
#include <limits>

namespace pb {

namespace {
std::string EscapePointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

constexpr std::string_view kCut = "/...";

std::string_view KindName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        default:
            return "an unknown value";
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

JsonReader::JsonReader(const nlohmann::json& value, std::string file, std::string_view path)
    : value_(&value), file_(std::make_shared<const std::string>(std::move(file))) {
    for (char c : path) path_.Put(c);
}

void JsonReader::Path::Put(char c) {
    if (cut_) return;
    if (length_ + kCut.size() >= kCapacity) {
        for (char k : kCut) text_[length_++] = k;
        cut_ = true;
        return;
    }
    text_[length_++] = c;
}

void JsonReader::Path::Append(std::string_view segment) {
    Put('/');
    for (char c : segment) {
        if (c == '~') {
            Put('~');
            Put('0');
        } else if (c == '/') {
            Put('~');
            Put('1');
        } else {
            Put(c);
        }
    }
}

void JsonReader::Path::AppendIndex(std::size_t index) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + index % 10);
        index /= 10;
    } while (index > 0);
    Put('/');
    while (n > 0) Put(digits[--n]);
}

void JsonReader::Fail(std::string_view problem) const {
    throw ContentError(*file_, path(), std::string(problem));
}

void JsonReader::FailAt(std::string_view key, std::string_view problem) const {
    throw ContentError(*file_, path() + "/" + EscapePointer(key), std::string(problem));
}

bool JsonReader::Has(std::string_view key) const {
    return value_->is_object() && value_->contains(key);
}

JsonReader JsonReader::At(std::string_view key) const {
    if (!value_->is_object()) Fail("expected an object, found " + std::string(KindName(*value_)));
    auto it = value_->find(key);
    if (it == value_->end()) FailAt(key, "missing field");
    Path path = path_;
    path.Append(key);
    return JsonReader(*it, file_, path);
}

std::optional<JsonReader> JsonReader::Maybe(std::string_view key) const {
    if (!Has(key)) return std::nullopt;
    return At(key);
}

JsonReader JsonReader::At(size_t i) const {
    if (!value_->is_array()) Fail("expected an array, found " + std::string(KindName(*value_)));
    if (i >= value_->size()) Fail("index " + std::to_string(i) + " out of range");
    Path path = path_;
    path.AppendIndex(i);
    return JsonReader((*value_)[i], file_, path);
}

size_t JsonReader::Size() const {
    if (!value_->is_array()) Fail("expected an array, found " + std::string(KindName(*value_)));
    return value_->size();
}

std::vector<JsonReader> JsonReader::Items() const {
    size_t n = Size();
    std::vector<JsonReader> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(At(i));
    return out;
}

void JsonReader::ExpectOnlyKeys(std::initializer_list<std::string_view> allowed) const {
    if (!value_->is_object()) Fail("expected an object, found " + std::string(KindName(*value_)));
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        bool ok = false;
        for (auto a : allowed)
            if (it.key() == a) ok = true;
        if (!ok) FailAt(it.key(), "unknown field");
    }
}

float JsonReader::AsFloat() const {
    if (!value_->is_number()) Fail("expected a number, found " + std::string(KindName(*value_)));
    double d = value_->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail("number out of range");
    return static_cast<float>(d);
}

int JsonReader::AsInt() const {
    if (!value_->is_number_integer()) {
        if (value_->is_number_float()) {
            double d = value_->get<double>();
            if (std::floor(d) == d && std::fabs(d) < 2147483647.0) return static_cast<int>(d);
        }
        Fail("expected an integer, found " + std::string(KindName(*value_)));
    }
    if (value_->is_number_unsigned()) {
        auto u = value_->get<unsigned long long>();
        if (u > 2147483647ull) Fail("integer out of range");
        return static_cast<int>(u);
    }
    auto v = value_->get<long long>();
    if (v < -2147483648ll || v > 2147483647ll) Fail("integer out of range");
    return static_cast<int>(v);
}

bool JsonReader::AsBool() const {
    if (!value_->is_boolean())
        Fail("expected true or false, found " + std::string(KindName(*value_)));
    return value_->get<bool>();
}

std::string JsonReader::AsString() const {
    if (!value_->is_string()) Fail("expected a string, found " + std::string(KindName(*value_)));
    return value_->get<std::string>();
}

std::vector<float> JsonReader::AsFloats() const {
    std::vector<float> out;
    for (auto& item : Items()) out.push_back(item.AsFloat());
    return out;
}

std::vector<int> JsonReader::AsInts() const {
    std::vector<int> out;
    for (auto& item : Items()) out.push_back(item.AsInt());
    return out;
}

Vec2 JsonReader::AsVec2() const {
    if (!value_->is_array() || value_->size() != 2) Fail("expected [x, y]");
    return {At(size_t{0}).AsFloat(), At(1).AsFloat()};
}

Vec3 JsonReader::AsVec3() const {
    if (!value_->is_array() || value_->size() < 2 || value_->size() > 3)
        Fail("expected [x, y] or [x, y, z]");
    return {At(size_t{0}).AsFloat(), At(1).AsFloat(), value_->size() == 3 ? At(2).AsFloat() : 0.0f};
}

std::vector<Vec2> JsonReader::AsVec2s() const {
    std::vector<Vec2> out;
    for (auto& item : Items()) out.push_back(item.AsVec2());
    return out;
}

std::vector<Vec3> JsonReader::AsVec3s() const {
    std::vector<Vec3> out;
    for (auto& item : Items()) out.push_back(item.AsVec3());
    return out;
}

std::vector<std::string> JsonReader::AsStrings() const {
    std::vector<std::string> out;
    for (auto& item : Items()) out.push_back(item.AsString());
    return out;
}

Color JsonReader::AsColor() const {
    if (value_->is_string()) {
        std::string s = value_->get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        int bytes[4] = {255, 255, 255, 255};
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            bytes[i / 2] = hi * 16 + lo;
        }
        return ToColor(
            Color32{static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                    static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3])});
    }
    if (value_->is_array() && (value_->size() == 3 || value_->size() == 4)) {
        Color c{At(size_t{0}).AsFloat(), At(1).AsFloat(), At(2).AsFloat(),
                value_->size() == 4 ? At(3).AsFloat() : 1.0f};
        return c;
    }
    Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

Quat JsonReader::AsRotation() const {
    if (value_->is_number()) return Quat::Euler(0, 0, AsFloat());
    return Quat::Euler(AsVec3());
}

float JsonReader::Float(std::string_view key, float def) const {
    return Has(key) ? Float(key) : def;
}
int JsonReader::Int(std::string_view key, int def) const { return Has(key) ? Int(key) : def; }
bool JsonReader::Bool(std::string_view key, bool def) const { return Has(key) ? Bool(key) : def; }
std::string JsonReader::String(std::string_view key, std::string def) const {
    return Has(key) ? String(key) : def;
}
Vec2 JsonReader::GetVec2(std::string_view key, Vec2 def) const {
    return Has(key) ? GetVec2(key) : def;
}
Vec3 JsonReader::GetVec3(std::string_view key, Vec3 def) const {
    return Has(key) ? GetVec3(key) : def;
}
Color JsonReader::GetColor(std::string_view key, Color def) const {
    return Has(key) ? GetColor(key) : def;
}

nlohmann::json ParseJson(std::string_view text, const std::string& file) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(file, "", "invalid JSON at byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception& e) {
        // Numbers beyond a double (1e400) and the like; the library's tag is dropped.
        std::string what = e.what();
        if (auto end = what.find("] ");
            what.starts_with("[json.exception.") && end != std::string::npos)
            what.erase(0, end + 2);
        throw ContentError(file, "", "invalid JSON: " + what);
    }
}

}  // namespace pb
