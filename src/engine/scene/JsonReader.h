#pragma once
// Typed, path-tracking access to a JSON value of a content file. Every accessor throws a
// ContentError naming the file, the JSON pointer and the problem.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/JsonDocument.h"

namespace pb {

class JsonItems;

class JsonReader {
  public:
    /// The root of a parsed document.
    explicit JsonReader(std::shared_ptr<const JsonDocument> doc);
    /// A value parsed or built elsewhere (copied into a document of its own).
    JsonReader(const nlohmann::json& value, std::string file, std::string_view path = "");
    /// Parses a content file. Throws ContentError (see JsonDocument::Parse).
    static JsonReader Parse(std::string_view text, std::string file);

    const std::string& file() const { return doc_->file(); }
    /// The JSON pointer of this value ("/objects/3/name"); a very deep one is cut short and
    /// ends in "/...".
    std::string path() const { return std::string(path_.view()); }

    [[noreturn]] void Fail(std::string_view problem) const;
    [[noreturn]] void FailAt(std::string_view key, std::string_view problem) const;

    bool IsObject() const { return kind() == JsonDocument::Kind::Object; }
    bool IsArray() const { return kind() == JsonDocument::Kind::Array; }
    bool IsNull() const { return kind() == JsonDocument::Kind::Null; }
    bool Has(std::string_view key) const;
    /// Member `key`; fails when absent or when this is not an object.
    JsonReader At(std::string_view key) const;
    std::optional<JsonReader> Maybe(std::string_view key) const;
    /// Element `i` of an array.
    JsonReader At(size_t i) const;
    size_t Size() const;
    /// Elements of an array, for a range-for (fails when this is not an array).
    JsonItems Items() const;
    /// The keys of an object, in file order (fails when this is not an object).
    std::vector<std::string> Keys() const;
    /// Fails when the object has a key outside `allowed` (catches misspelt fields).
    void ExpectOnlyKeys(std::initializer_list<std::string_view> allowed) const;

    // This value as a type.
    float AsFloat() const;
    int AsInt() const;
    bool AsBool() const;
    std::string AsString() const;
    Vec2 AsVec2() const;
    /// [x, y] or [x, y, z] (z 0 when missing).
    Vec3 AsVec3() const;
    /// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with channels 0..1.
    Color AsColor() const;
    /// A z angle in degrees, or [x, y, z] Euler degrees.
    Quat AsRotation() const;
    std::vector<float> AsFloats() const;
    std::vector<int> AsInts() const;
    std::vector<Vec2> AsVec2s() const;
    std::vector<Vec3> AsVec3s() const;
    std::vector<std::string> AsStrings() const;

    // Required members.
    float Float(std::string_view key) const { return At(key).AsFloat(); }
    int Int(std::string_view key) const { return At(key).AsInt(); }
    bool Bool(std::string_view key) const { return At(key).AsBool(); }
    std::string String(std::string_view key) const { return At(key).AsString(); }
    Vec2 GetVec2(std::string_view key) const { return At(key).AsVec2(); }
    Vec3 GetVec3(std::string_view key) const { return At(key).AsVec3(); }
    Color GetColor(std::string_view key) const { return At(key).AsColor(); }

    // Optional members with a default.
    float Float(std::string_view key, float def) const;
    int Int(std::string_view key, int def) const;
    bool Bool(std::string_view key, bool def) const;
    std::string String(std::string_view key, std::string def) const;
    Vec2 GetVec2(std::string_view key, Vec2 def) const;
    Vec3 GetVec3(std::string_view key, Vec3 def) const;
    Color GetColor(std::string_view key, Color def) const;

  private:
    friend class JsonItems;

    /// The pointer kept in place: readers are made for every value a loader visits, and
    /// building a string for each (only ever read by an error) was most of start-up's heap
    /// traffic.
    class Path {
      public:
        static constexpr std::size_t kCapacity = 190;
        std::string_view view() const { return {text_, length_}; }
        void Append(std::string_view segment);  // "/" + segment, escaped
        void AppendIndex(std::size_t index);
        void Put(char c);

      private:
        char text_[kCapacity] = {};
        std::uint8_t length_ = 0;
        bool cut_ = false;
    };

    JsonReader(std::shared_ptr<const JsonDocument> doc, std::uint32_t value, const Path& path)
        : doc_(std::move(doc)), value_(value), path_(path) {}

    JsonDocument::Kind kind() const { return doc_->kind(value_); }
    std::string_view KindName() const;
    /// Fails unless this is an array; its element count.
    std::uint32_t ArraySize() const;
    /// Element `i` (< ArraySize()) at document value `at`.
    JsonReader Element(std::uint32_t at, std::size_t i) const;

    std::shared_ptr<const JsonDocument> doc_;  // shared by a document's readers
    std::uint32_t value_ = 0;
    Path path_;
};

/// The elements of an array as readers, made one at a time.
class JsonItems {
  public:
    class Iterator {
      public:
        const JsonReader& operator*() const { return current_; }
        const JsonReader* operator->() const { return &current_; }
        Iterator& operator++();
        bool operator==(const Iterator& o) const { return index_ == o.index_; }

      private:
        friend class JsonItems;
        Iterator(const JsonReader& array, std::uint32_t at, std::size_t index);

        const JsonReader* array_;
        JsonReader current_;
        std::size_t index_;
    };

    Iterator begin() const;
    Iterator end() const;
    std::size_t size() const { return size_; }

  private:
    friend class JsonReader;
    JsonItems(JsonReader array, std::size_t size) : array_(std::move(array)), size_(size) {}

    JsonReader array_;
    std::size_t size_;
};

/// Parses JSON text into nlohmann's tree (for code that edits or writes it; readers use
/// JsonReader::Parse). A syntax error becomes a ContentError naming the file and the byte.
nlohmann::json ParseJson(std::string_view text, const std::string& file);

}  // namespace pb
