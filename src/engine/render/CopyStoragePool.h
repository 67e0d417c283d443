#pragma once
// The storage of the software renderer's resampled copies (ScaledCopies), shared by every
// texture drawn with one renderer: streaming textures made up front, lent to a copy and
// given back when the copy moves to other storage or its texture goes. Storage of a copy not
// drawn in this frame or the last (a cached text no longer shown) is taken back when no free
// one fits. A picture drawn at a new size in play then takes storage that exists instead of
// creating a texture, which allocates.

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace pb {

class Log;

class CopyStoragePool {
  public:
    /// Storage is made in sizes of these steps (each side rounded up to one; past the last,
    /// to a multiple of it), at most the screen's size on a side that fits the screen.
    static constexpr int kSteps[] = {16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024};
    /// Storage records kept without growing the list.
    static constexpr int kMaxStorages = 1024;

    CopyStoragePool();
    ~CopyStoragePool() = default;  // the renderer frees the textures
    CopyStoragePool(const CopyStoragePool&) = delete;
    CopyStoragePool& operator=(const CopyStoragePool&) = delete;

    /// Storage lent to a copy: valid while Holds(index, lease).
    struct Lent {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  ///< its size, at least the size asked for
        int index = -1;
        std::uint64_t lease = 0;
    };
    /// Makes the storage a `screenW` x `screenH` screen of this game's pictures uses, once per
    /// renderer, so that play takes storage without making any.
    void Reserve(SDL_Renderer* renderer, int screenW, int screenH);
    /// The smallest free storage of at least `w` x `h` for a copy drawn in `frame`; else the
    /// smallest lent one whose copy was last drawn before the last frame (its lease ends);
    /// storage set to the blend mode of an `opaque` copy (none) or a translucent one (blend)
    /// first, as SDL rebuilds a texture's blitter, allocating, when its mode changes. Else
    /// new storage of the step size (made now: it allocates, and is counted in madeInPlay).
    /// A null texture when the renderer refuses one.
    Lent Take(SDL_Renderer* renderer, int w, int h, std::uint64_t frame, bool opaque = false);
    /// Whether the lease is still the storage's.
    bool Holds(int index, std::uint64_t lease) const {
        return index >= 0 && static_cast<std::size_t>(index) < storages_.size() &&
               storages_[static_cast<std::size_t>(index)].lease == lease;
    }
    /// The copy in held storage is drawn in `frame`.
    void Touch(int index, std::uint64_t frame) {
        storages_[static_cast<std::size_t>(index)].lastFrame = frame;
    }
    /// Gives back storage that Take lent (nothing when the lease ended).
    void Give(int index, std::uint64_t lease);
    /// Forgets every storage without destroying it (its renderer freed it).
    void Forget();

    /// The size storage for `w` x `h` is made in on a `screenW` x `screenH` screen.
    static int StepSize(int side, int screenSide);
    /// Whether Reserve ran for the present renderer.
    bool reserved() const { return reserved_; }
    int storages() const { return static_cast<int>(storages_.size()); }
    int lent() const { return lent_; }
    /// Storage made by Take since Reserve (none, when Reserve made enough).
    int madeInPlay() const { return madeInPlay_; }
    /// Leases ended by Take to lend the storage again.
    int reclaimed() const { return reclaimed_; }
    /// Bytes of pixels held.
    std::int64_t bytes() const;

  private:
    struct Storage {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        /// 0: free; else the lease of the copy holding it.
        std::uint64_t lease = 0;
        std::uint64_t lastFrame = 0;
    };
    /// Makes a `w` x `h` storage, set to the blend mode of `opaque` copies or translucent ones
    /// with its blitter built; null on failure.
    static SDL_Texture* Make(SDL_Renderer* renderer, int w, int h, bool opaque);

    std::vector<Storage> storages_;
    int lent_ = 0;
    int madeInPlay_ = 0;
    int reclaimed_ = 0;
    std::uint64_t nextLease_ = 1;
    int screenW_ = 0, screenH_ = 0;
    bool reserved_ = false;
};

}  // namespace pb
