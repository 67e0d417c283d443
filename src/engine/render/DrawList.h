#pragma once
// What one frame draws, written down as bytes by every draw call of the renderers (their
// inputs: kind, texture identity and revision, screen geometry, colours, clip), so a frame can
// be compared with the last one drawn. Two equal lists draw the same pixels. Both lists keep
// their storage, so steady frames do not allocate.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace pb {

class Mesh;
class Texture;

class DrawList {
  public:
    /// The kinds of draw call, written first in each entry.
    enum class Op : std::uint8_t { Clear, Pass, Mesh, Rect, UiTriangles, UiClip, Notice };

    /// A number no other texture or mesh of the process has: addresses are reused once an
    /// object is gone, serials are not.
    static std::uint64_t NewSerial();

    /// Starts a new list (the one kept from the last drawn frame stays). Draw calls made
    /// outside Begin and End (tools and tests drawing by themselves) are not listed.
    void Begin() {
        current_.clear();
        open_ = true;
    }
    void End() { open_ = false; }

    void Add(Op op) { Add(static_cast<std::uint8_t>(op)); }
    /// A texture by its serial and revision (a null one as zeros): a picture that was replaced
    /// or changed never matches what it was.
    void AddTexture(const Texture* texture);
    /// A mesh by its serial and revision; one rebuilt every frame (dynamic) by its arrays, so
    /// that rebuilding it as it was is no change.
    void AddMesh(const Mesh& mesh);
    /// Plain values written as they are (types without padding bytes, so equal values are
    /// equal bytes).
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        AddBytes(&value, sizeof(T));
    }
    template <class T>
    void AddSpan(std::span<const T> values) {
        static_assert(std::is_trivially_copyable_v<T>);
        Add(static_cast<std::uint64_t>(values.size()));
        AddBytes(values.data(), values.size_bytes());
    }
    void AddBytes(const void* data, std::size_t bytes) {
        if (!open_) return;
        const auto* p = static_cast<const std::uint8_t*>(data);
        current_.insert(current_.end(), p, p + bytes);
    }

    /// Whether the list built since Begin equals the kept one.
    bool MatchesKept() const { return current_ == kept_; }
    /// Keeps the list built since Begin for later frames to be compared with.
    void Keep() { current_.swap(kept_); }
    std::size_t size() const { return current_.size(); }

  private:
    std::vector<std::uint8_t> current_;
    std::vector<std::uint8_t> kept_;
    bool open_ = false;
};

}  // namespace pb
