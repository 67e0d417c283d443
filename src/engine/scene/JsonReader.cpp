/*
 * Turns JSON values into engine types and throws a ContentError with the file and JSON pointer
 * when a value does not fit. A reader is a shared document, a value number in it and the pointer
 * text, so a step to a member or element yields a new reader on the same document with a longer
 * pointer. Reads of numbers, vectors and array colours first try free helpers that work on the
 * document and report refusal as false; then slower checks run and pick the message. The plural
 * reads of numbers and vectors build an element's reader only when its helper refuses it.
 */
#include "engine/scene/JsonReader.h"

#include <cmath>
#include <limits>

namespace pb {

namespace {
// A JSON pointer gives '~' and '/' a meaning, so a key holding them is rewritten: "a/b~c" gives
// "a~1b~0c". Unescaped, "a/b" would read as member b inside a.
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

// The happy paths of the typed readers: straight from the document, without a reader per
// element. They accept exactly what the readers accept; on a refusal the reader for the value
// is made and fails with its path.

bool FloatOf(const JsonDocument& d, std::uint32_t v, float& out) {
    if (!d.IsNumber(v)) return false;
    double x = d.number(v);
    // Checked on the double before the cast: 1e39 is finite as a double but lies above the largest
    // float, and converting such a value is undefined.
    if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(x);
    return true;
}

bool IntOf(const JsonDocument& d, std::uint32_t v, int& out) {
    switch (d.kind(v)) {
        case JsonDocument::Kind::Float: {
            double x = d.number(v);
            // A float 3.0 counts as the integer 3, while 3.5 is refused because floor gives 3. NaN
            // fails the first test, as it never equals itself, and infinity fails the second.
            if (std::floor(x) != x || std::fabs(x) >= 2147483647.0) return false;
            out = static_cast<int>(x);
            return true;
        }
        case JsonDocument::Kind::Unsigned: {
            std::uint64_t u = d.unsignedInteger(v);
            // Compared in 64 bits before the cast, so 4294967297 is refused instead of wrapping to
            // 1.
            if (u > 2147483647ull) return false;
            out = static_cast<int>(u);
            return true;
        }
        case JsonDocument::Kind::Integer: {
            std::int64_t i = d.integer(v);
            if (i < -2147483648ll || i > 2147483647ll) return false;
            out = static_cast<int>(i);
            return true;
        }
        default:
            return false;
    }
}

/// An array of `min`..`max` numbers into `out` (missing ones left as they are).
bool FloatsOf(const JsonDocument& d, std::uint32_t v, std::uint32_t min, std::uint32_t max,
              float* out) {
    if (d.kind(v) != JsonDocument::Kind::Array) return false;
    std::uint32_t n = d.count(v);
    if (n < min || n > max) return false;
    // Walks the elements with next() in step with i. After a refusal the entries of `out` already
    // written stay changed, so a caller may use `out` only after true.
    std::uint32_t at = d.first(v);
    for (std::uint32_t i = 0; i < n; ++i, at = d.next(at))
        if (!FloatOf(d, at, out[i])) return false;
    return true;
}

bool Vec2Of(const JsonDocument& d, std::uint32_t v, Vec2& out) {
    float f[2];
    if (!FloatsOf(d, v, 2, 2, f)) return false;
    out = {f[0], f[1]};
    return true;
}

bool Vec3Of(const JsonDocument& d, std::uint32_t v, Vec3& out) {
    // Zeros first, because FloatsOf leaves a missing third entry alone: [4, 5] gives (4, 5, 0).
    float f[3] = {0, 0, 0};
    if (!FloatsOf(d, v, 2, 3, f)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

JsonReader::JsonReader(std::shared_ptr<const JsonDocument> doc) : doc_(std::move(doc)) {}

// `path` is taken as a finished pointer and copied without escaping; Append would turn its slashes
// into "~1". value_ keeps its default 0, the root.
JsonReader::JsonReader(const nlohmann::json& value, std::string file, std::string_view path)
    : doc_(JsonDocument::From(value, std::move(file))) {
    for (char c : path) path_.Put(c);
}

JsonReader JsonReader::Parse(std::string_view text, std::string file) {
    return JsonReader(JsonDocument::Parse(text, std::move(file)));
}

std::string_view JsonReader::KindName() const {
    switch (kind()) {
        case JsonDocument::Kind::Null:
            return "null";
        case JsonDocument::Kind::Object:
            return "an object";
        case JsonDocument::Kind::Array:
            return "an array";
        case JsonDocument::Kind::String:
            return "a string";
        case JsonDocument::Kind::Boolean:
            return "a boolean";
        case JsonDocument::Kind::Integer:
        case JsonDocument::Kind::Unsigned:
        case JsonDocument::Kind::Float:
            return "a number";
    }
    return "an unknown value";
}

void JsonReader::Path::Put(char c) {
    if (cut_) return;
    // Room for the mark is held back: with a capacity of 190 and four mark characters, the text
    // may reach 186 characters and the mark then fills it to exactly 190. The character that did
    // not fit is dropped, and cut_ keeps later ones from landing behind the mark.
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
    // Digits come out lowest first and are put in reverse: 307 is stored as 7, 0, 3. A 64-bit
    // index has at most 20 digits, and the do loop makes index 0 give "0".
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
    throw ContentError(file(), path(), std::string(problem));
}

void JsonReader::FailAt(std::string_view key, std::string_view problem) const {
    // Built as a string outside Path, so the key is shown whole even when the pointer before it
    // was cut short.
    throw ContentError(file(), path() + "/" + EscapePointer(key), std::string(problem));
}

bool JsonReader::Has(std::string_view key) const {
    return IsObject() && doc_->member(value_, key) != JsonDocument::npos;
}

JsonReader JsonReader::At(std::string_view key) const {
    if (!IsObject()) Fail("expected an object, found " + std::string(KindName()));
    std::uint32_t at = doc_->member(value_, key);
    if (at == JsonDocument::npos) FailAt(key, "missing field");
    Path path = path_;
    path.Append(key);
    return JsonReader(doc_, at, path);
}

std::optional<JsonReader> JsonReader::Maybe(std::string_view key) const {
    // A value that is no object gives nothing instead of failing, as in Has. A member holding null
    // does come back as a reader, and a typed read of it then fails.
    if (!IsObject()) return std::nullopt;
    std::uint32_t at = doc_->member(value_, key);
    if (at == JsonDocument::npos) return std::nullopt;
    Path path = path_;
    path.Append(key);
    return JsonReader(doc_, at, path);
}

std::uint32_t JsonReader::ArraySize() const {
    if (!IsArray()) Fail("expected an array, found " + std::string(KindName()));
    return doc_->count(value_);
}

JsonReader JsonReader::Element(std::uint32_t at, std::size_t i) const {
    Path path = path_;
    path.AppendIndex(i);
    return JsonReader(doc_, at, path);
}

JsonReader JsonReader::At(size_t i) const {
    std::uint32_t n = ArraySize();
    // Compared at full width before the index is narrowed to 32 bits; 4294967296 would otherwise
    // become element 0.
    if (i >= n) Fail("index " + std::to_string(i) + " out of range");
    return Element(doc_->element(value_, static_cast<std::uint32_t>(i)), i);
}

size_t JsonReader::Size() const { return ArraySize(); }

// ArraySize fails on a value that is no array, so the iterators can rely on one. JsonItems keeps
// its own copy of this reader, which lets a loop run over the Items() of a temporary reader.
JsonItems JsonReader::Items() const { return JsonItems(*this, ArraySize()); }

// The end iterator has no element to stand on, so current_ is filled with the array's own reader
// and must not be used. The iterator points at the array held by its JsonItems, which has to
// outlive it.
JsonItems::Iterator::Iterator(const JsonReader& array, std::uint32_t at, std::size_t index)
    : array_(&array),
      current_(index < array.doc_->count(array.value_) ? array.Element(at, index) : array),
      index_(index) {}

JsonItems::Iterator& JsonItems::Iterator::operator++() {
    ++index_;
    // The next value is found from the current one, so this comes before current_ is replaced.
    // Stepping past the last element moves only index_, which is what the comparison with end()
    // looks at. A reference from operator* shows the new element after a step.
    std::uint32_t at = current_.doc_->next(current_.value_);
    if (index_ < array_->doc_->count(array_->value_)) current_ = array_->Element(at, index_);
    return *this;
}

JsonItems::Iterator JsonItems::begin() const {
    return Iterator(array_, array_.doc_->first(array_.value_), 0);
}

JsonItems::Iterator JsonItems::end() const { return Iterator(array_, 0, size_); }

std::vector<std::string> JsonReader::Keys() const {
    if (!IsObject()) Fail("expected an object, found " + std::string(KindName()));
    std::vector<std::string> out;
    out.reserve(doc_->count(value_));
    std::uint32_t at = doc_->first(value_);
    for (std::uint32_t n = doc_->count(value_); n > 0; --n, at = doc_->next(at))
        out.emplace_back(doc_->key(at));
    return out;
}

void JsonReader::ExpectOnlyKeys(std::initializer_list<std::string_view> allowed) const {
    if (!IsObject()) Fail("expected an object, found " + std::string(KindName()));
    std::uint32_t at = doc_->first(value_);
    for (std::uint32_t n = doc_->count(value_); n > 0; --n, at = doc_->next(at)) {
        std::string_view key = doc_->key(at);
        bool ok = false;
        for (auto a : allowed)
            if (key == a) ok = true;
        if (!ok) FailAt(key, "unknown field");
    }
}

float JsonReader::AsFloat() const {
    if (float f; FloatOf(*doc_, value_, f)) return f;
    // Reached only after FloatOf refused the value. These tests tell a wrong kind from a number
    // too large for a float, so their limits must match those of FloatOf.
    if (!doc_->IsNumber(value_)) Fail("expected a number, found " + std::string(KindName()));
    double d = doc_->number(value_);
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail("number out of range");
    return static_cast<float>(d);
}

int JsonReader::AsInt() const {
    // IntOf decides, and the switch sorts its refusals: 2.5 ends in "expected an integer, found a
    // number", an unsigned 3000000000 in "integer out of range".
    if (int i; IntOf(*doc_, value_, i)) return i;
    switch (kind()) {
        case JsonDocument::Kind::Float: {
            double d = doc_->number(value_);
            if (std::floor(d) == d && std::fabs(d) < 2147483647.0) return static_cast<int>(d);
            break;
        }
        case JsonDocument::Kind::Unsigned: {
            std::uint64_t u = doc_->unsignedInteger(value_);
            if (u > 2147483647ull) Fail("integer out of range");
            return static_cast<int>(u);
        }
        case JsonDocument::Kind::Integer: {
            std::int64_t v = doc_->integer(value_);
            if (v < -2147483648ll || v > 2147483647ll) Fail("integer out of range");
            return static_cast<int>(v);
        }
        default:
            break;
    }
    Fail("expected an integer, found " + std::string(KindName()));
}

bool JsonReader::AsBool() const {
    if (kind() != JsonDocument::Kind::Boolean)
        Fail("expected true or false, found " + std::string(KindName()));
    return doc_->boolean(value_);
}

std::string JsonReader::AsString() const {
    if (kind() != JsonDocument::Kind::String)
        Fail("expected a string, found " + std::string(KindName()));
    return std::string(doc_->string(value_));
}

namespace {
/// Every element of `array` read by `read` (a lambda, so that it is inlined); an element it
/// refuses is read by `slow(element index, document value)`, the reader's own path, which fails
/// naming it.
template <typename T, typename Read, typename Slow>
std::vector<T> ReadAll(const JsonDocument& d, std::uint32_t array, std::uint32_t n, Read read,
                       Slow slow) {
    // Sized up front, so `read` writes straight into its slot. `slow` is expected to throw for a
    // refused element; should it return, its value is used.
    std::vector<T> out(n);
    std::uint32_t at = d.first(array);
    for (std::uint32_t i = 0; i < n; ++i, at = d.next(at))
        if (!read(d, at, out[i])) out[i] = slow(i, at);
    return out;
}
}  // namespace

std::vector<float> JsonReader::AsFloats() const {
    return ReadAll<float>(
        *doc_, value_, ArraySize(),
        [](const JsonDocument& d, std::uint32_t v, float& out) { return FloatOf(d, v, out); },
        [&](std::uint32_t i, std::uint32_t at) { return Element(at, i).AsFloat(); });
}

std::vector<int> JsonReader::AsInts() const {
    return ReadAll<int>(
        *doc_, value_, ArraySize(),
        [](const JsonDocument& d, std::uint32_t v, int& out) { return IntOf(d, v, out); },
        [&](std::uint32_t i, std::uint32_t at) { return Element(at, i).AsInt(); });
}

Vec2 JsonReader::AsVec2() const {
    if (Vec2 v; Vec2Of(*doc_, value_, v)) return v;
    // A wrong shape is reported on the array itself; with the right shape, a bad entry fails in
    // its own AsFloat, under a pointer such as "/position/1".
    if (!IsArray() || doc_->count(value_) != 2) Fail("expected [x, y]");
    return {At(size_t{0}).AsFloat(), At(1).AsFloat()};
}

Vec3 JsonReader::AsVec3() const {
    if (Vec3 v; Vec3Of(*doc_, value_, v)) return v;
    std::uint32_t n = IsArray() ? doc_->count(value_) : 0;
    if (n < 2 || n > 3) Fail("expected [x, y] or [x, y, z]");
    return {At(size_t{0}).AsFloat(), At(1).AsFloat(), n == 3 ? At(2).AsFloat() : 0.0f};
}

std::vector<Vec2> JsonReader::AsVec2s() const {
    return ReadAll<Vec2>(
        *doc_, value_, ArraySize(),
        [](const JsonDocument& d, std::uint32_t v, Vec2& out) { return Vec2Of(d, v, out); },
        [&](std::uint32_t i, std::uint32_t at) { return Element(at, i).AsVec2(); });
}

std::vector<Vec3> JsonReader::AsVec3s() const {
    return ReadAll<Vec3>(
        *doc_, value_, ArraySize(),
        [](const JsonDocument& d, std::uint32_t v, Vec3& out) { return Vec3Of(d, v, out); },
        [&](std::uint32_t i, std::uint32_t at) { return Element(at, i).AsVec3(); });
}

std::vector<std::string> JsonReader::AsStrings() const {
    std::vector<std::string> out;
    out.reserve(Size());
    for (auto& item : Items()) out.push_back(item.AsString());
    return out;
}

Color JsonReader::AsColor() const {
    if (kind() == JsonDocument::Kind::String) {
        std::string_view s = doc_->string(value_);
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Alpha starts at 255, so "#FF8000" gives 255, 128, 0, 255. The loop steps over digit
        // pairs: i = 2 reads characters 3 and 4 into bytes[1].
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
    if (float f[4] = {0, 0, 0, 1}; FloatsOf(*doc_, value_, 3, 4, f))
        return {f[0], f[1], f[2], f[3]};
    // The length is right but an entry was refused above: reading through At makes the first bad
    // one fail under its own pointer.
    if (std::uint32_t n = IsArray() ? doc_->count(value_) : 0; n == 3 || n == 4) {
        Color c{At(size_t{0}).AsFloat(), At(1).AsFloat(), At(2).AsFloat(),
                n == 4 ? At(3).AsFloat() : 1.0f};
        return c;
    }
    Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

Quat JsonReader::AsRotation() const {
    // A lone 30 turns about z only; anything else goes through AsVec3, so [10, 20] turns by 0
    // about z.
    if (doc_->IsNumber(value_)) return Quat::Euler(0, 0, AsFloat());
    return Quat::Euler(AsVec3());
}

// The default stands in for an absent member, or when this value is no object. A member of the
// wrong kind, null included, still fails in the read; the getters below work alike.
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
        // parse_error derives from the library's general exception, so its handler has to come
        // first; it is the one with the byte position.
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(file, "", "invalid JSON at byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception& e) {
        // Numbers beyond a double (1e400) and the like; the library's tag is dropped.
        std::string what = e.what();
        // "[json.exception.out_of_range.406] number overflow" is cut after "] " and leaves "number
        // overflow". A text without that opening is kept whole.
        if (auto end = what.find("] ");
            what.starts_with("[json.exception.") && end != std::string::npos)
            what.erase(0, end + 2);
        throw ContentError(file, "", "invalid JSON: " + what);
    }
}

}  // namespace pb
