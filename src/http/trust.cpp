#include "http/trust.h"

#include <algorithm>
#include <array>

#include "http/curl_api.h"

namespace nuvracli::http {

namespace {

// OpenSSL's verify results (X509_V_ERR_*, fixed numbers of its interface) for a chain whose
// issuer is not among the anchors: an issuer missing, a self-signed certificate (the server's own,
// or the last of its chain) that is not trusted, and a lone server certificate with no issuer.
constexpr std::array<long, 5> kIssuerNotFound{
    2,   // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT
    18,  // X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT
    19,  // X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN
    20,  // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY
    21,  // X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE
};

// A libcurl older than 7.84 does not know the question: it has no location to tell.
bool has_builtin(const CurlApi& curl, CURL* handle, CURLINFO info) {
    char* location = nullptr;
    return curl.easy_getinfo(handle, info, &location) == CURLE_OK && location != nullptr;
}

}  // namespace

BuiltinTrust builtin_trust(const CurlApi& curl, CURL* handle) {
    return BuiltinTrust{
        .bundle = has_builtin(curl, handle, CURLINFO_CAINFO),
        .directory = has_builtin(curl, handle, CURLINFO_CAPATH),
    };
}

TrustAnchors first_anchors(const ClientSettings& settings, const BuiltinTrust& builtin) {
    const bool spares_a_bundle = settings.ca_file.empty() && builtin.bundle;
    const bool has_directory = !settings.ca_dir.empty() || builtin.directory;
    return spares_a_bundle && has_directory ? TrustAnchors::HashedDirectory : TrustAnchors::Configured;
}

std::vector<CaOption> ca_options(const ClientSettings& settings, TrustAnchors anchors) {
    std::vector<CaOption> options;
    if (anchors == TrustAnchors::HashedDirectory) {
        options.push_back({CURLOPT_CAINFO, nullptr});
    } else if (!settings.ca_file.empty()) {
        options.push_back({CURLOPT_CAINFO, settings.ca_file.c_str()});
    }
    if (!settings.ca_dir.empty()) options.push_back({CURLOPT_CAPATH, settings.ca_dir.c_str()});
    return options;
}

bool issuer_not_found(long verify_result) {
    return std::ranges::find(kIssuerNotFound, verify_result) != kIssuerNotFound.end();
}

bool transfer_found_no_issuer(const CurlApi& curl, CURL* handle) {
    long verify_result = 0;
    return curl.easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verify_result) == CURLE_OK &&
           issuer_not_found(verify_result);
}

}  // namespace nuvracli::http
