#pragma once
// Typed, path-tracking access to a JSON value of a content file. Every accessor throws a
// ContentError naming the file, the JSON pointer and the problem.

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
    JsonReader(const nlohmann::json& value, std::string file, std::string path = "")
        : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

    const nlohmann::json& raw() const { return *value_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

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
    const nlohmann::json* value_;
    std::string file_;
    std::string path_;
};

/// Parses JSON text; a syntax error becomes a ContentError naming the file and the byte.
nlohmann::json ParseJson(std::string_view text, const std::string& file);

}  // namespace pb
