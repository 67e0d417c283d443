/*
 * Replaces the plain and nothrow forms of the global operator new and delete with malloc and free,
 * adding one to an atomic counter for each operator new call. While stacks are wanted, Count also
 * saves the caller's stack in a fixed array, so keeping it needs no heap. RecordAllocationStacks
 * arms this; PrintAllocationStacks disarms it, writes the stacks and empties the array.
 */
#include "AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace pb::bench {

namespace {

constexpr int kMaxStacks = 32;
constexpr int kMaxDepth = 24;

struct Stack {
    std::array<void*, kMaxDepth> frames{};
    int depth = 0;
};

std::atomic<long long> allocations{0};
// Stacks are kept for the main thread's frames only; the bench arms and reads them between
// frames, so plain counters will do.
int stacksWanted = 0;
int stacksKept = 0;
std::array<Stack, kMaxStacks> stacks;
thread_local bool inside = false;  // backtrace itself may allocate

void Count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // The array bounds the request: a count of 50 keeps 32 stacks, and further calls are just
    // counted.
    if (stacksWanted <= 0 || inside || stacksKept >= kMaxStacks) return;
    inside = true;
    Stack& stack = stacks[stacksKept++];
    stack.depth = backtrace(stack.frames.data(), kMaxDepth);
    --stacksWanted;
    inside = false;
}

void* Allocate(std::size_t size) {
    Count();
    // malloc(0) may return null, which operator new would report as out of memory.
    return std::malloc(size ? size : 1);
}

}  // namespace

long long AllocationCount() { return allocations.load(std::memory_order_relaxed); }

void RecordAllocationStacks(int count) {
    if (count > 0) {
        // backtrace loads its unwinder on the first call, which allocates: do it now.
        void* warm[2];
        backtrace(warm, 2);
    }
    stacksKept = 0;
    stacksWanted = count;
}

void PrintAllocationStacks() {
    stacksWanted = 0;
    for (int i = 0; i < stacksKept; ++i) {
        std::fprintf(stderr, "allocation %d:\n", i + 1);
        // backtrace_symbols_fd writes to the descriptor directly, past stdio's buffer, so the
        // heading has to be flushed to stay ahead of its frames.
        std::fflush(stderr);
        // Skip the counter itself.
        int skip = stacks[i].depth > 1 ? 1 : 0;
        backtrace_symbols_fd(stacks[i].frames.data() + skip, stacks[i].depth - skip, STDERR_FILENO);
    }
    stacksKept = 0;
    stacksWanted = 0;
}

}  // namespace pb::bench
void* operator new(std::size_t size) {
    if (void* p = pb::bench::Allocate(size)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array counts once.
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return pb::bench::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return pb::bench::Allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
