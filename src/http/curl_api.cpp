#include "http/curl_api.h"

#include <dlfcn.h>

#include <string>

namespace nuvracli::http {

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

// Resolves functions until one is missing; the first failure is kept.
class Resolver {
public:
    explicit Resolver(void* library) : library_(library) {}

    template <class Function>
    void bind(Function& slot, const char* name) {
        if (!failure_.empty()) return;
        void* symbol = dlsym(library_, name);
        if (symbol == nullptr) {
            failure_ = dlerror();
            return;
        }
        slot = reinterpret_cast<Function>(symbol);
    }

    const std::string& failure() const { return failure_; }

private:
    void* library_;
    std::string failure_;
};

}  // namespace

Result<CurlApi> load_curl_api() {
    // Lazy binding, as the dynamic linker would have bound a linked libcurl.
    void* library = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return fail(dlerror());
    CurlApi api{};
    Resolver resolver(library);
    resolver.bind(api.global_init, "curl_global_init");
    resolver.bind(api.global_cleanup, "curl_global_cleanup");
    resolver.bind(api.easy_init, "curl_easy_init");
    resolver.bind(api.easy_cleanup, "curl_easy_cleanup");
    resolver.bind(api.easy_reset, "curl_easy_reset");
    resolver.bind(api.easy_setopt, "curl_easy_setopt");
    resolver.bind(api.easy_perform, "curl_easy_perform");
    resolver.bind(api.easy_getinfo, "curl_easy_getinfo");
    resolver.bind(api.easy_strerror, "curl_easy_strerror");
    resolver.bind(api.slist_append, "curl_slist_append");
    resolver.bind(api.slist_free_all, "curl_slist_free_all");
    resolver.bind(api.url, "curl_url");
    resolver.bind(api.url_cleanup, "curl_url_cleanup");
    resolver.bind(api.url_set, "curl_url_set");
    resolver.bind(api.url_get, "curl_url_get");
    resolver.bind(api.url_strerror, "curl_url_strerror");
    resolver.bind(api.free, "curl_free");
    if (!resolver.failure().empty()) {
        dlclose(library);
        return fail(resolver.failure());
    }
    return api;
}

}  // namespace nuvracli::http
