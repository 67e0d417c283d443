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

namespace pb {

class JsonReader {
  public:
    JsonReader(const nlohmann::json& value, std::string file, std::string_view path = "");

    const nlohmann::json& raw() const { return *value_; }
    const std::string& file() const { return *file_; }
    /// The JSON pointer of this value ("/objects/3/name"); a very deep one is cut short and
    /// ends in "/...".
    std::string path() const { return std::string(path_.view()); }

    [[noreturn]] void Fail(std::string_view problem) const;
    [[noreturn]] void FailAt(std::string_view key, std::string_view problem) const;

    bool IsObject() const { return value_->is_object(); }
    bool IsArray() const { return value_->is_array(); }
    bool Has(std::string_view key) const;
    /// Member `key`; fails when absent or when this is not an object.
    JsonReader At(std::string_view key) const;
    std::optional<JsonReader> Maybe(std::string_view key) const;
    /// Element `i` of an array.
    JsonReader At(size_t i) const;
    size_t Size() const;
    /// Elements of an array (fails when this is not an array).
    std::vector<JsonReader> Items() const;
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

    JsonReader(const nlohmann::json& value, std::shared_ptr<const std::string> file,
               const Path& path)
        : value_(&value), file_(std::move(file)), path_(path) {}

    const nlohmann::json* value_;
    std::shared_ptr<const std::string> file_;  // shared by a document's readers
    Path path_;
};

/// Parses JSON text; a syntax error becomes a ContentError naming the file and the byte.
nlohmann::json ParseJson(std::string_view text, const std::string& file);

}  // namespace pb
