#include "http/runtime.h"

#include <curl/curl.h>

namespace nuvracli::http {

Status start_runtime() {
    if (CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) return fail(curl_easy_strerror(code));
    return {};
}

void stop_runtime() { curl_global_cleanup(); }

}  // namespace nuvracli::http
