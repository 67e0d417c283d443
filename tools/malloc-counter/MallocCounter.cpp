/*
 * Sits in front of the C allocator, counts each request and then lets the real allocator do the
 * work. The entry points, or the AddressSanitizer hook, all go through Note, which raises a
 * process-wide and a per-thread counter and, while armed, copies the call stack into a fixed
 * array. RecordStacks arms it for the calling thread; the kept stacks can then be read by index
 * until they are printed or cleared. Code reached from Note must not depend on allocating, since
 * an allocation there enters Note again.
 */
#include "MallocCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace pb::alloc {

namespace {

constexpr int kMaxStacks = 4096;
// The two skipped frames come out of this depth, so a caller sees at most 26.
constexpr int kMaxDepth = 28;
constexpr int kSkippedFrames = 2;  // the hook and the allocator entry point

struct Stack {
    std::array<void*, kMaxDepth> frames{};
    int depth = 0;
};

std::atomic<long long> total{0};
// The initial-exec model reads the variable at a fixed offset from the thread pointer. The dynamic
// model may allocate the thread's block on first use, which would re-enter malloc from inside
// Note.
__attribute__((tls_model("initial-exec"))) thread_local long long perThread = 0;
// Only the thread that armed the recorder keeps stacks.
std::atomic<int> stacksWanted{0};
pthread_t recordingThread{};
int stacksKept = 0;
// Static storage, so keeping a stack needs no allocation of its own.
std::array<Stack, kMaxStacks> stacks;
__attribute__((tls_model("initial-exec"))) thread_local bool inside =
    false;  // backtrace itself may allocate

void Note() {
    // Relaxed order is enough because the counter publishes no other data.
    total.fetch_add(1, std::memory_order_relaxed);
    ++perThread;
    // Allocations made by backtrace are still counted above, but inside keeps them from being
    // recorded and from recursing without end.
    if (stacksWanted.load(std::memory_order_relaxed) <= 0 || inside) return;
    if (!pthread_equal(pthread_self(), recordingThread) || stacksKept >= kMaxStacks) return;
    inside = true;
    Stack& stack = stacks[static_cast<std::size_t>(stacksKept++)];
    stack.depth = backtrace(stack.frames.data(), kMaxDepth);
    // The budget falls only when a stack was kept, so other threads' allocations don't use it up.
    stacksWanted.fetch_sub(1, std::memory_order_relaxed);
    inside = false;
}

}  // namespace

long long Count() { return total.load(std::memory_order_relaxed); }
long long ThreadCount() { return perThread; }
bool Counting() { return true; }

void RecordStacks(int count) {
    if (count > 0) {
        // backtrace loads its unwinder on the first call, which allocates: do it now.
        void* warm[2];
        backtrace(warm, 2);
    }
    // Disarms before changing the thread and arms last, so the new budget goes with the new
    // thread. stacksKept is left alone, which is why new stacks follow the old ones.
    stacksWanted.store(0);
    recordingThread = pthread_self();
    stacksWanted.store(count);
}

int StacksKept() { return stacksKept; }

// With a depth of 10 this returns 8 and points at frame 2; a stack of 2 frames or fewer is given
// whole. A bad index returns 0 and leaves *frames untouched. The pointer leads into the static
// array, whose slots are reused after a print or clear.
int StackFrames(int index, void* const** frames) {
    if (index < 0 || index >= stacksKept) return 0;
    const Stack& s = stacks[static_cast<std::size_t>(index)];
    int skip = s.depth > kSkippedFrames ? kSkippedFrames : 0;
    *frames = s.frames.data() + skip;
    return s.depth - skip;
}

void PrintStacks() {
    // Printing may allocate, so recording stops first; otherwise the list could grow while it is
    // being walked.
    stacksWanted.store(0);
    for (int i = 0; i < stacksKept; ++i) {
        void* const* frames = nullptr;
        int depth = StackFrames(i, &frames);
        std::fprintf(stderr, "allocation %d:\n", i + 1);
        // backtrace_symbols_fd writes straight to the descriptor, past stdio, so the heading must
        // be flushed to come out first.
        std::fflush(stderr);
        backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    }
    stacksKept = 0;
}

void ClearStacks() {
    stacksWanted.store(0);
    stacksKept = 0;
}

bool StackInGraphicsDriver(int index) {
    static constexpr const char* kDriverParts[] = {"/dri/",   "libGL",  "libEGL", "libglapi",
                                                   "libLLVM", "libX11", "libxcb", "libgallium"};
    void* const* frames = nullptr;
    const int depth = StackFrames(index, &frames);
    for (int i = 0; i < depth; ++i) {
        Dl_info info{};
        // Addresses that belong to no loaded object are skipped; the others are matched by the
        // path of the library holding them.
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        for (const char* part : kDriverParts)
            if (std::strstr(info.dli_fname, part)) return true;
    }
    return false;
}

}  // namespace pb::alloc

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer owns the allocator; it calls this hook for every allocation it serves.
// (Declared here: GCC does not install the sanitizer interface headers.)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void OnMalloc(const volatile void*, std::size_t) { pb::alloc::Note(); }
void OnFree(const volatile void*) {}
struct HookInstaller {
    // Runs during static initialisation, so allocations made before this constructor are not
    // counted.
    HookInstaller() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
} installer;
}  // namespace

#else
// The executable's definitions take the place of the C library's for every library loaded,
// and hand the work to glibc's own entry points.
extern "C" {
// Calling malloc itself from the replacements would recurse; these glibc names reach the allocator
// directly.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
    pb::alloc::Note();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    pb::alloc::Note();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    pb::alloc::Note();
    return __libc_realloc(p, size);
}
// Frees are not counted: the figures are calls made, not memory in use.
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) {
    pb::alloc::Note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    pb::alloc::Note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16 and
    // is refused. Refused calls return before Note and so are not counted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    pb::alloc::Note();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) {
    pb::alloc::Note();
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
}
#endif
