#pragma once
// libcurl opened when the first web client starts, on that client's worker thread, rather than
// linked into the game: its libraries (TLS, compression, name resolution, ...) then cost the
// game's start nothing. Only CurlHttpClient uses it.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace pb {

class CurlLibrary {
  public:
    /// The library and every function the client calls; null, with the reason in `error`,
    /// when the library or one of them cannot be found, or it cannot be initialised. Safe to
    /// call from any thread; the library is set up once per process.
    static std::shared_ptr<const CurlLibrary> Open(std::string* error);

    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*) = nullptr;
    CURLMcode (*multi_wakeup)(CURLM*) = nullptr;
    CURLMcode (*multi_cleanup)(CURLM*) = nullptr;

  private:
    CurlLibrary() = default;
};

}  // namespace pb
