#pragma once
// Where routines' coroutine frames live: fixed blocks reserved with the program, so starting a
// routine (a fade, a timed step of a state) does not call the allocator. A frame that does not
// fit a block, or one made while every block is taken, comes from the heap instead and is
// counted, so that the scheduler can say so in the log.

#include <cstddef>

namespace pb {

/// The process's one arena (an allocator, like the heap it stands in for): thread-safe, and
/// it never calls the allocator itself.
class RoutineFrameArena {
  public:
    static constexpr std::size_t kBlockSize = 1024;
    static constexpr int kBlocks = 96;

    /// A block for a frame of `size` bytes, else heap memory (counted). Throws std::bad_alloc
    /// only when the heap does.
    static void* Allocate(std::size_t size);
    /// Gives back what Allocate returned.
    static void Free(void* frame) noexcept;
    /// Whether `frame` is one of the arena's blocks.
    static bool Owns(const void* frame) noexcept;

    struct Stats {
        int inUse = 0;                 ///< blocks taken now
        int peak = 0;                  ///< most blocks taken at once
        long long heapFrames = 0;      ///< frames that came from the heap so far
        std::size_t largest = 0;       ///< largest frame asked for
        std::size_t lastHeapSize = 0;  ///< size of the last frame that came from the heap
    };
    static Stats stats();
    /// Frames that came from the heap since the last call.
    static long long TakeHeapFrames();
};

}  // namespace pb
