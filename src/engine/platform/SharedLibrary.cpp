#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace pb {

SharedLibrary::SharedLibrary(std::string label, std::initializer_list<const char*> names)
    : label_(std::move(label)) {
    for (const char* name : names) {
        // An empty name would open the program itself.
        if (!name || !*name) continue;
        if ((handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
        // The first name is the one installed for running; the others (the development link)
        // only stand in for it, so its reason is the one worth telling.
        const char* why = dlerror();
        if (openError_.empty()) openError_ = why ? why : std::string(name) + ": not found";
    }
    if (openError_.empty()) openError_ = "no library name given";
}

SharedLibrary::~SharedLibrary() {
    if (handle_ && !keep_) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) {
    void* address = handle_ ? dlsym(handle_, name) : nullptr;
    if (!address && handle_ && missing_.empty()) missing_ = name;
    return address;
}

std::string SharedLibrary::error() const {
    if (!handle_) return label_ + " cannot be loaded: " + openError_;
    if (!missing_.empty()) return label_ + " has no " + missing_;
    return {};
}

}  // namespace pb
