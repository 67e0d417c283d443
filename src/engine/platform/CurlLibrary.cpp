#include "engine/platform/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace pb {

namespace {
/// The names libcurl 7 and 8 are installed under (the development link last).
constexpr const char* kNames[] = {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"};

template <typename F>
bool Bind(void* handle, F& f, const char* name, std::string& missing) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (!f && missing.empty()) missing = name;
    return f != nullptr;
}
}  // namespace

std::shared_ptr<const CurlLibrary> CurlLibrary::Open(std::string* error) {
    // Once per process: the library stays loaded (unloading it would leave OpenSSL's exit
    // handlers pointing nowhere), and curl_global_init is not to be called twice at once.
    static std::once_flag once;
    static std::shared_ptr<const CurlLibrary> opened;
    static std::string why;
    std::call_once(once, [] {
        void* handle = nullptr;
        for (const char* name : kNames)
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!handle) {
            const char* e = dlerror();
            why = std::string("libcurl cannot be loaded: ") + (e ? e : "not found");
            return;
        }
        std::shared_ptr<CurlLibrary> lib(new CurlLibrary());
        std::string missing;
        Bind(handle, lib->global_init, "curl_global_init", missing);
        Bind(handle, lib->easy_init, "curl_easy_init", missing);
        Bind(handle, lib->easy_setopt, "curl_easy_setopt", missing);
        Bind(handle, lib->easy_getinfo, "curl_easy_getinfo", missing);
        Bind(handle, lib->easy_strerror, "curl_easy_strerror", missing);
        Bind(handle, lib->easy_cleanup, "curl_easy_cleanup", missing);
        Bind(handle, lib->slist_append, "curl_slist_append", missing);
        Bind(handle, lib->slist_free_all, "curl_slist_free_all", missing);
        Bind(handle, lib->multi_init, "curl_multi_init", missing);
        Bind(handle, lib->multi_add_handle, "curl_multi_add_handle", missing);
        Bind(handle, lib->multi_remove_handle, "curl_multi_remove_handle", missing);
        Bind(handle, lib->multi_perform, "curl_multi_perform", missing);
        Bind(handle, lib->multi_info_read, "curl_multi_info_read", missing);
        Bind(handle, lib->multi_poll, "curl_multi_poll", missing);
        Bind(handle, lib->multi_wakeup, "curl_multi_wakeup", missing);
        Bind(handle, lib->multi_cleanup, "curl_multi_cleanup", missing);
        if (!missing.empty()) {
            why = "libcurl has no " + missing + " (older than 7.68?)";
            return;
        }
        if (lib->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            why = "libcurl could not be initialised";
            return;
        }
        opened = std::move(lib);
    });
    if (!opened && error) *error = why;
    return opened;
}

}  // namespace pb
