/*
 * Hands out fixed-size blocks for coroutine frames from one static arena and falls back to the
 * heap when a frame is too large or no block is free. Free tells the two apart by address alone,
 * so frames carry no header. One mutex guards the free list and the counters.
 */
#include "engine/time/RoutineFrameArena.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <new>

namespace pb {

namespace {

// Aligned for ordinary types. The alignment may make a Block larger than kBlockSize, so index
// arithmetic must use sizeof(Block).
struct alignas(std::max_align_t) Block {
    std::array<std::byte, RoutineFrameArena::kBlockSize> bytes;
};

struct Arena {
    std::mutex mutex;
    std::array<Block, RoutineFrameArena::kBlocks> blocks;
    /// Indices of the free blocks; the first `freeCount` are valid.
    std::array<int, RoutineFrameArena::kBlocks> freeList;
    int freeCount = RoutineFrameArena::kBlocks;
    RoutineFrameArena::Stats stats;
    long long untaken = 0;  // heap frames not yet reported

    // Filled downwards because blocks are taken from the end: with four blocks the list is 3, 2,
    // 1, 0 and block 0 goes out first.
    Arena() {
        for (int i = 0; i < RoutineFrameArena::kBlocks; ++i)
            freeList[static_cast<std::size_t>(i)] = RoutineFrameArena::kBlocks - 1 - i;
    }
};

Arena& TheArena() {
    // Static storage, zero pages until used: made with the program, never on the heap.
    static Arena arena;
    return arena;
}

}  // namespace

void* RoutineFrameArena::Allocate(std::size_t size) {
    Arena& a = TheArena();
    {
        std::lock_guard lock(a.mutex);
        // Counts frames that go to the heap too, so it can exceed kBlockSize.
        if (size > a.stats.largest) a.stats.largest = size;
        if (size <= kBlockSize && a.freeCount > 0) {
            const int index = a.freeList[static_cast<std::size_t>(--a.freeCount)];
            if (++a.stats.inUse > a.stats.peak) a.stats.peak = a.stats.inUse;
            return a.blocks[static_cast<std::size_t>(index)].bytes.data();
        }
        ++a.stats.heapFrames;
        ++a.untaken;
        a.stats.lastHeapSize = size;
    }
    // Allocated after the lock is released, so a slow heap call does not hold up other threads.
    return ::operator new(size);
}

// Needs no lock, as the blocks never move. Integers are compared because ordering pointers into
// unrelated objects is not well defined.
bool RoutineFrameArena::Owns(const void* frame) noexcept {
    Arena& a = TheArena();
    const auto p = reinterpret_cast<std::uintptr_t>(frame);
    const auto first = reinterpret_cast<std::uintptr_t>(a.blocks.data());
    return p >= first && p < first + sizeof(a.blocks);
}

void RoutineFrameArena::Free(void* frame) noexcept {
    if (!frame) return;
    if (!Owns(frame)) {
        ::operator delete(frame);
        return;
    }
    Arena& a = TheArena();
    const auto offset =
        reinterpret_cast<std::uintptr_t>(frame) - reinterpret_cast<std::uintptr_t>(a.blocks.data());
    std::lock_guard lock(a.mutex);
    // The offset gives the index back: with blocks of 1024 bytes, offset 3072 is block 3. It goes
    // to the end of the list and is the next one handed out.
    a.freeList[static_cast<std::size_t>(a.freeCount++)] = static_cast<int>(offset / sizeof(Block));
    --a.stats.inUse;
}

RoutineFrameArena::Stats RoutineFrameArena::stats() {
    Arena& a = TheArena();
    std::lock_guard lock(a.mutex);
    return a.stats;
}

// Returns the heap frames since the last call and restarts that count; stats.heapFrames keeps the
// running total.
long long RoutineFrameArena::TakeHeapFrames() {
    Arena& a = TheArena();
    std::lock_guard lock(a.mutex);
    const long long n = a.untaken;
    a.untaken = 0;
    return n;
}

}  // namespace pb
