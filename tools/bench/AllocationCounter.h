#pragma once
// Counts the calls of the global operator new of this process, to show which frames of the
// game allocate. AllocationCounter.cpp replaces the global allocation functions.

namespace pb::bench {

/// operator new calls since the process started, from any thread.
long long AllocationCount();

/// From now on, the call stacks of the next `count` allocations are kept (without allocating);
/// 0 stops keeping them.
void RecordAllocationStacks(int count);
/// Stops keeping stacks, writes the kept ones to stderr (one symbolised frame a line) and
/// forgets them.
void PrintAllocationStacks();

}  // namespace pb::bench
