#pragma once
// Counts the calls of the C allocator (malloc, calloc, realloc, the aligned forms; operator new
// reaches them too) made by the whole process, SDL and the other libraries included, and keeps
// the call stacks of chosen allocations. Linking MallocCounter.cpp into an executable replaces
// the allocator's entry points (or, under AddressSanitizer, installs its allocation hook).

#include <cstdint>

namespace pb::alloc {

/// Allocator calls since the process started, from every thread.
long long Count();
/// Allocator calls made by the calling thread.
long long ThreadCount();
/// Whether this build counts at all (false would mean every figure is 0 for want of a hook).
bool Counting();

/// From now on, the call stacks of the next `count` allocations made by the calling thread
/// are kept (without allocating), after those kept already, up to 4096 in all; 0 stops
/// keeping them.
void RecordStacks(int count);
/// How many stacks are kept.
int StacksKept();
/// The frames of kept stack `index` (innermost first, the counter's own frames skipped).
int StackFrames(int index, void* const** frames);
/// Stops keeping stacks, writes the kept ones to stderr (one symbolised frame a line) and
/// forgets them.
void PrintStacks();
/// Forgets the kept stacks.
void ClearStacks();
/// Whether kept stack `index` passes through the graphics driver: the OpenGL libraries (Mesa's
/// llvmpipe allocates in its draw calls) or the X11 client libraries they call on a swap.
bool StackInGraphicsDriver(int index);

/// Counts the calling thread's allocations while alive.
class ThreadScope {
  public:
    ThreadScope() : start_(ThreadCount()) {}
    long long count() const { return ThreadCount() - start_; }

  private:
    long long start_;
};

}  // namespace pb::alloc
