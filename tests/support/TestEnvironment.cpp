// What every test binary starts with, however it is run (ctest, a debugger, by hand): the
// sanitizers' settings, read by their runtimes before main, and SDL's dummy audio driver.
// An environment variable that is set still wins over these.

#include <cstdlib>

extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
const char* __lsan_default_options() {
    return "suppressions=" PARBOUNCE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}

namespace {
const bool kAudioDriverSet = [] { return setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();
}  // namespace
