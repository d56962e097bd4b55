// The libcurl functions this layer calls, resolved from libcurl.so.4 when it is loaded. The
// program does not link libcurl: a run that makes no request never maps it or the libraries it
// pulls in. Each pointer's type is the declaration's in <curl/curl.h>, so the compiler still
// checks every call against the headers.
#pragma once

#include <curl/curl.h>

#include "base/error.h"

namespace nuvracli::http {

struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_url) url;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_strerror) url_strerror;
    decltype(&curl_free) free;
};

// Opens libcurl.so.4 and resolves every function above; fails with the loader's text.
Result<CurlApi> load_curl_api();

}  // namespace nuvracli::http
