/*
 * Loads libcurl at run time and fills a table of function pointers with its entry points. The
 * first call to Open does all the work under a once flag: find the library, bind the functions,
 * then initialise libcurl. A failure at one of these steps ends the attempt, and the outcome, a
 * table or a reason, stays in statics for later calls to read.
 */
#include "engine/platform/CurlLibrary.h"

#include <initializer_list>
#include <mutex>

#include "engine/platform/SharedLibrary.h"

namespace pb {

namespace {
/// The names libcurl 7 and 8 are installed under (the development link last).
constexpr std::initializer_list<const char*> kNames = {"libcurl.so.4", "libcurl-gnutls.so.4",
                                                       "libcurl.so"};
}  // namespace

std::shared_ptr<const CurlLibrary> CurlLibrary::Open(std::string* error) {
    // Once per process: the library stays loaded (unloading it would leave OpenSSL's exit
    // handlers pointing nowhere), and curl_global_init is not to be called twice at once.
    static std::once_flag once;
    static std::shared_ptr<const CurlLibrary> opened;
    // Keeps the reason of a failure for good: later calls do not try again, they get null and this
    // same text.
    static std::string why;
    std::call_once(once, [] {
        SharedLibrary so("libcurl", kNames);
        if (!so.loaded()) {
            why = so.error();
            return;
        }
        // The constructor is private, so std::make_shared could not reach it.
        std::shared_ptr<CurlLibrary> lib(new CurlLibrary());
        so.Bind(lib->global_init, "curl_global_init");
        so.Bind(lib->easy_init, "curl_easy_init");
        so.Bind(lib->easy_setopt, "curl_easy_setopt");
        so.Bind(lib->easy_getinfo, "curl_easy_getinfo");
        so.Bind(lib->easy_strerror, "curl_easy_strerror");
        so.Bind(lib->easy_cleanup, "curl_easy_cleanup");
        so.Bind(lib->slist_append, "curl_slist_append");
        so.Bind(lib->slist_free_all, "curl_slist_free_all");
        so.Bind(lib->multi_init, "curl_multi_init");
        so.Bind(lib->multi_add_handle, "curl_multi_add_handle");
        so.Bind(lib->multi_remove_handle, "curl_multi_remove_handle");
        so.Bind(lib->multi_perform, "curl_multi_perform");
        so.Bind(lib->multi_info_read, "curl_multi_info_read");
        so.Bind(lib->multi_poll, "curl_multi_poll");
        so.Bind(lib->multi_wakeup, "curl_multi_wakeup");
        so.Bind(lib->multi_cleanup, "curl_multi_cleanup");
        if (!so.missing().empty()) {
            // curl_multi_wakeup came with libcurl 7.68, hence the hint.
            why = so.error() + " (older than 7.68?)";
            return;
        }
        so.KeepLoaded();
        if (lib->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            why = "libcurl could not be initialised";
            return;
        }
        // Published last, so a caller never sees a table with an unbound function.
        opened = std::move(lib);
    });
    if (!opened && error) *error = why;
    return opened;
}

}  // namespace pb
