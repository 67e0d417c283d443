#pragma once
// A parsed JSON text held flat: every value one entry of one array, in document order, and every
// string in one buffer. Parsing a content file costs a handful of allocations however many values
// it holds (a tree of nodes costs several per value). Read through JsonReader.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class JsonDocument {
  public:
    enum class Kind : std::uint8_t {
        Null,
        Boolean,
        Integer,
        Unsigned,
        Float,
        String,
        Array,
        Object
    };

    /// Parses `text`; a syntax error or a number beyond a double becomes a ContentError naming
    /// `file` ("invalid JSON at byte N", "invalid JSON: ...").
    static std::shared_ptr<const JsonDocument> Parse(std::string_view text, std::string file);
    /// The same document made from a value already parsed (or built in code).
    static std::shared_ptr<const JsonDocument> From(const nlohmann::json& value, std::string file);

    const std::string& file() const { return file_; }
    /// Values in the document; the root is value 0.
    std::uint32_t size() const { return values_.size(); }

    Kind kind(std::uint32_t v) const { return values_[v].kind; }
    bool IsNumber(std::uint32_t v) const {
        Kind k = kind(v);
        return k == Kind::Integer || k == Kind::Unsigned || k == Kind::Float;
    }
    bool boolean(std::uint32_t v) const { return values_[v].number.b; }
    std::int64_t integer(std::uint32_t v) const { return values_[v].number.i; }
    std::uint64_t unsignedInteger(std::uint32_t v) const { return values_[v].number.u; }
    /// Any number as a double.
    double number(std::uint32_t v) const;
    std::string_view string(std::uint32_t v) const {
        const Value& x = values_[v];
        return {strings_.data() + x.number.text, x.count};
    }
    /// Elements of an array, members of an object.
    std::uint32_t count(std::uint32_t v) const { return values_[v].count; }
    /// The first element or member of a container (when it has one).
    std::uint32_t first(std::uint32_t v) const { return v + 1; }
    /// The value after `v` and everything inside it: its next sibling, if it has one.
    std::uint32_t next(std::uint32_t v) const { return values_[v].end; }
    /// The key of member `v` of an object.
    std::string_view key(std::uint32_t v) const {
        const Value& x = values_[v];
        return {strings_.data() + x.key, x.keyLength};
    }
    /// Element `i` of array `v` (i < count(v)).
    std::uint32_t element(std::uint32_t v, std::uint32_t i) const;
    /// The member `key` of object `v`, the last one when the key repeats; `npos` when absent.
    std::uint32_t member(std::uint32_t v, std::string_view key) const;

    static constexpr std::uint32_t npos = 0xffffffffu;

    class Builder;

  private:
    struct Value {
        Kind kind = Kind::Null;
        /// An array of scalars only: element i is value + 1 + i.
        bool flat = true;
        std::uint32_t count = 0;  // elements, members or string length
        std::uint32_t end = 0;
        std::uint32_t key = 0;
        std::uint32_t keyLength = 0;
        union {
            bool b;
            std::int64_t i;
            std::uint64_t u;
            double d;
            std::uint32_t text;  // offset into strings_
        } number{};
    };

    /// The values in blocks of at most kBlock: no single allocation is one the allocator maps
    /// pages of its own for, and unmaps when the document goes (a stall of every thread of the
    /// process while their address translations are flushed).
    class Values {
      public:
        static constexpr std::uint32_t kShift = 11;
        static constexpr std::uint32_t kBlock = 1u << kShift;

        std::uint32_t size() const { return size_; }
        const Value& operator[](std::uint32_t v) const {
            return blocks_[v >> kShift][v & (kBlock - 1)];
        }
        Value& operator[](std::uint32_t v) { return blocks_[v >> kShift][v & (kBlock - 1)]; }
        /// Room for about `n` values in the first block.
        void reserve(std::size_t n);
        /// A new value at the end; references to values of earlier blocks stay valid.
        Value& emplace_back();

      private:
        std::vector<std::vector<Value>> blocks_;
        std::uint32_t size_ = 0;
    };

    explicit JsonDocument(std::string file) : file_(std::move(file)) {}

    std::string file_;
    Values values_;
    std::string strings_;
};

}  // namespace pb
