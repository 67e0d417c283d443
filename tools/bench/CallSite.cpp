/*
 * Walks a call stack outwards from the innermost frame and returns the first demangled name inside
 * pb:: but outside pb::alloc::, cut before its first parenthesis. Frames without a symbol are
 * passed over.
 */
#include "CallSite.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace pb::bench {

std::string FirstOwnFunction(void* const* frames, int depth) {
    for (int i = 0; i < depth; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info) || !info.dli_sname) continue;
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
        // C symbols such as main do not demangle and are skipped here.
        if (status != 0 || !name) continue;
        std::string text = name.get();
        // Allocation helpers and containers are not where a frame decides to allocate.
        if (text.rfind("pb::", 0) != 0 || text.rfind("pb::alloc::", 0) == 0) continue;
        size_t paren = text.find('(');
        return paren == std::string::npos ? text : text.substr(0, paren);
    }
    return "?";
}

}  // namespace pb::bench
