#pragma once
// Counts the global operator new calls a test's thread makes, to show that a path does not
// allocate. Per thread: the engine's own threads (loading workers, the audio device's opener,
// the web and store workers) allocate at times of their own, which is not the path's doing. Exactly one .cpp of the executable defines PB_COUNTING_NEW_DEFINITIONS before
// including this: it replaces the global allocation functions there.

#include <cstdlib>
#include <new>

namespace pb::test {

/// operator new calls made by the calling thread since it started.
inline long long& AllocationCount() {
    thread_local long long count = 0;
    return count;
}

}  // namespace pb::test

#ifdef PB_COUNTING_NEW_DEFINITIONS
void* operator new(std::size_t size) {
    ++pb::test::AllocationCount();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// The nothrow forms too (std::stable_sort's buffer uses them): left to the runtime, their memory
// would reach the free() below from another allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++pb::test::AllocationCount();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
