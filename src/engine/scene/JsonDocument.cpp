/*
 * Flattens JSON into one sequence of values in which a container is followed directly by its
 * contents. Parse lets the library's parser drive a Builder, and From walks a finished tree into
 * one, so both give the same layout. A finished value holds in end the index just past its
 * contents, which lets readers skip a whole subtree. The Builder tracks open containers on a stack
 * and relies on event order: a key before its value, and an end for each start.
 */
#include "engine/scene/JsonDocument.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/scene/ContentError.h"

namespace pb {

/// Appends values in document order; nlohmann's parser drives it as its event handler (the
/// lexer reuses one buffer for every token, so the parse itself allocates next to nothing).
class JsonDocument::Builder {
  public:
    using json = nlohmann::json;

    Builder(JsonDocument& doc, std::size_t textSize) : doc_(doc) {
        // A content file has about one value per 8 bytes of text (numbers in arrays).
        doc_.values_.reserve(textSize / 8 + 16);
        doc_.strings_.reserve(textSize / 4 + 16);
        open_.reserve(64);
    }

    bool null() { return Leaf(Kind::Null); }
    bool boolean(bool b) {
        Value& v = Add(Kind::Boolean);
        v.number.b = b;
        return Close(v);
    }
    bool number_integer(json::number_integer_t i) {
        Value& v = Add(Kind::Integer);
        v.number.i = i;
        return Close(v);
    }
    bool number_unsigned(json::number_unsigned_t u) {
        Value& v = Add(Kind::Unsigned);
        v.number.u = u;
        return Close(v);
    }
    bool number_float(json::number_float_t d, const json::string_t& /*text*/) {
        Value& v = Add(Kind::Float);
        v.number.d = d;
        return Close(v);
    }
    bool string(json::string_t& s) {
        std::uint32_t at = Store(s);
        Value& v = Add(Kind::String);
        v.number.text = at;
        // Length in bytes, not characters; the buffer holds no terminators between strings.
        v.count = static_cast<std::uint32_t>(s.size());
        return Close(v);
    }
    // JSON text has no binary values, but the library's handler interface requires this method.
    bool binary(json::binary_t& /*unused*/) { return Leaf(Kind::Null); }
    bool start_object(std::size_t /*unknown*/) { return Open(Kind::Object); }
    bool key(json::string_t& k) {
        // Held until the next Add, which copies the position and length into the member's value.
        keyAt_ = Store(k);
        keyLength_ = static_cast<std::uint32_t>(k.size());
        return true;
    }
    bool end_object() { return Shut(); }
    bool start_array(std::size_t /*unknown*/) { return Open(Kind::Array); }
    bool end_array() { return Shut(); }
    bool parse_error(std::size_t position, const std::string& /*token*/,
                     const nlohmann::detail::exception& e) {
        if (dynamic_cast<const json::parse_error*>(&e))
            throw ContentError(doc_.file_, "", "invalid JSON at byte " + std::to_string(position));
        // Numbers beyond a double (1e400) and the like; the library's tag is dropped.
        std::string what = e.what();
        // "[json.exception.out_of_range.406] number overflow" is cut down to "number overflow".
        if (auto end = what.find("] ");
            what.starts_with("[json.exception.") && end != std::string::npos)
            what.erase(0, end + 2);
        throw ContentError(doc_.file_, "", "invalid JSON: " + what);
    }

  private:
    // Below npos, so no value index can be mistaken for the absent marker, and indices and offsets
    // fit in 32 bits.
    static constexpr std::size_t kMaxIndex = 0xfffffff0u;

    std::uint32_t Store(std::string_view s) {
        if (doc_.strings_.size() + s.size() > kMaxIndex) TooLarge();
        auto at = static_cast<std::uint32_t>(doc_.strings_.size());
        doc_.strings_.append(s);
        return at;
    }

    Value& Add(Kind kind) {
        if (doc_.values_.size() >= kMaxIndex) TooLarge();
        if (!open_.empty()) {
            // Valid only until emplace_back, which may reallocate the block this value lives in.
            Value& parent = doc_.values_[open_.back()];
            ++parent.count;
            // A nested container can fill several entries, so value + 1 + i would no longer find
            // element i of the parent.
            if (kind == Kind::Array || kind == Kind::Object) parent.flat = false;
            if (parent.kind == Kind::Object) {
                Value& v = doc_.values_.emplace_back();
                v.kind = kind;
                v.key = keyAt_;
                v.keyLength = keyLength_;
                return v;
            }
        }
        Value& v = doc_.values_.emplace_back();
        v.kind = kind;
        return v;
    }
    bool Close(Value& v) {
        // A leaf's end is its own index plus one: the value at 4 gets 5.
        v.end = static_cast<std::uint32_t>(doc_.values_.size());
        return true;
    }
    bool Leaf(Kind kind) { return Close(Add(kind)); }
    bool Open(Kind kind) {
        Add(kind);
        // An index rather than a pointer, since the container's value may move as its block grows.
        open_.push_back(static_cast<std::uint32_t>(doc_.values_.size() - 1));
        return true;
    }
    bool Shut() {
        // In [1,[2]] the outer array is value 0, the inner one 2 and the last number 3, so both
        // arrays get end 4.
        doc_.values_[open_.back()].end = static_cast<std::uint32_t>(doc_.values_.size());
        open_.pop_back();
        return true;
    }
    [[noreturn]] void TooLarge() const {
        throw ContentError(doc_.file_, "", "too many values for one document");
    }

    JsonDocument& doc_;
    std::vector<std::uint32_t> open_;
    std::uint32_t keyAt_ = 0;
    std::uint32_t keyLength_ = 0;
};

namespace {
/// Walks a parsed value into a builder without recursion (a value may nest very deeply).
template <typename B>
void Walk(B& builder, const nlohmann::json& root) {
    using json = nlohmann::json;
    // An open container and the position of its next child.
    struct Frame {
        const json* value;
        json::const_iterator at;
    };
    std::vector<Frame> stack;
    // Sends a scalar straight to the builder, but only opens a container; the loop below emits its
    // children and closes it.
    auto emit = [&](const json& v) {
        switch (v.type()) {
            case json::value_t::object:
                builder.start_object(v.size());
                stack.push_back({&v, v.cbegin()});
                break;
            case json::value_t::array:
                builder.start_array(v.size());
                stack.push_back({&v, v.cbegin()});
                break;
            case json::value_t::string: {
                // Copied because the builder's handler takes a mutable string and the tree is
                // const.
                json::string_t s = v.get<json::string_t>();
                builder.string(s);
                break;
            }
            case json::value_t::boolean:
                builder.boolean(v.get<bool>());
                break;
            case json::value_t::number_integer:
                builder.number_integer(v.get<json::number_integer_t>());
                break;
            case json::value_t::number_unsigned:
                builder.number_unsigned(v.get<json::number_unsigned_t>());
                break;
            case json::value_t::number_float:
                builder.number_float(v.get<json::number_float_t>(), {});
                break;
            // Null arrives here, as do binary and discarded values, which have no kind of their
            // own in the flat form.
            default:
                builder.null();
                break;
        }
    };
    emit(root);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.at == top.value->cend()) {
            if (top.value->is_object())
                builder.end_object();
            else
                builder.end_array();
            stack.pop_back();
            continue;
        }
        const json& child = *top.at;
        if (top.value->is_object()) {
            json::string_t k = top.at.key();
            builder.key(k);
        }
        ++top.at;  // before emit: it may grow the stack and move `top`
        emit(child);
    }
}
}  // namespace

void JsonDocument::Values::reserve(std::size_t n) {
    static_assert(sizeof(Value) * kBlock <= 64 * 1024,
                  "a block of values stays well below the allocator's threshold for mapped pages");
    if (blocks_.empty()) blocks_.emplace_back();
    // 800 bytes of text ask for 116 entries and get them; 80,000 bytes ask for 10,016 but get
    // 2,048, and later blocks hold the rest.
    blocks_.front().reserve(std::min<std::size_t>(n, kBlock));
}

JsonDocument::Value& JsonDocument::Values::emplace_back() {
    // A new block starts only when the last is full, which the index arithmetic depends on: value
    // 5000 is slot 904 of block 2.
    if (blocks_.empty() || blocks_.back().size() == kBlock) {
        // A document that filled one block is a large one: the next is made whole at once.
        bool large = !blocks_.empty();
        blocks_.emplace_back();
        if (large) blocks_.back().reserve(kBlock);
    }
    ++size_;
    return blocks_.back().emplace_back();
}

std::shared_ptr<const JsonDocument> JsonDocument::Parse(std::string_view text, std::string file) {
    // The constructor is private, so make_shared could not call it.
    auto doc = std::shared_ptr<JsonDocument>(new JsonDocument(std::move(file)));
    Builder builder(*doc, text.size());
    // The result needs no check: the handlers return true, and parse_error throws instead of
    // returning false.
    nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    return doc;
}

std::shared_ptr<const JsonDocument> JsonDocument::From(const nlohmann::json& value,
                                                       std::string file) {
    auto doc = std::shared_ptr<JsonDocument>(new JsonDocument(std::move(file)));
    Builder builder(*doc, 0);
    Walk(builder, value);
    return doc;
}

// Integers beyond 2^53 in magnitude may be rounded, and a value that is not a number gives 0.
double JsonDocument::number(std::uint32_t v) const {
    switch (kind(v)) {
        case Kind::Integer:
            return static_cast<double>(values_[v].number.i);
        case Kind::Unsigned:
            return static_cast<double>(values_[v].number.u);
        case Kind::Float:
            return values_[v].number.d;
        default:
            return 0;
    }
}

std::uint32_t JsonDocument::element(std::uint32_t v, std::uint32_t i) const {
    if (values_[v].flat) return v + 1 + i;
    // Skips i siblings. In [1,[2],3], element 2 goes from value 1 to 2 to 4, where the flat
    // formula would give 3.
    std::uint32_t at = first(v);
    while (i-- > 0) at = next(at);
    return at;
}

std::uint32_t JsonDocument::member(std::uint32_t v, std::string_view k) const {
    std::uint32_t found = npos;
    std::uint32_t at = first(v);
    // Runs through to the last member so that a repeated key yields its last value: {"a":1,"a":2}
    // gives value 2. An empty object skips the loop, so first(v) is never read.
    for (std::uint32_t n = count(v); n > 0; --n, at = next(at))
        if (key(at) == k) found = at;
    return found;
}

}  // namespace pb
