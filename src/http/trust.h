// Where a TLS exchange looks for the certificates that the server's chain must lead to.
//
// libcurl's own defaults are its built-in CA bundle and its built-in hashed directory (on Debian
// the bundle and the directory that update-ca-certificates keeps side by side); SSL_CERT_FILE and
// SSL_CERT_DIR replace them. Loading a bundle parses every certificate in it, most of a short
// command's instructions, while a hashed directory is searched by subject hash, so that only the
// certificates a chain needs are read. So, unless SSL_CERT_FILE names a bundle of the user's own,
// an exchange is verified against the directory alone first; and only when the directory held no
// issuer for the chain, once more against the configured bundle and directory together. That
// second try is today's configuration, so every certificate gets the verdict and the message that
// the configured trust gives it.
#pragma once

#include <curl/curl.h>

#include <vector>

#include "http/settings.h"

namespace nuvracli::http {

struct CurlApi;

enum class TrustAnchors {
    HashedDirectory,  // the directory alone: no bundle loaded
    Configured,       // the bundle and the directory of libcurl's defaults and the variables
};

// Which of its built-in trust locations the loaded libcurl has.
struct BuiltinTrust {
    bool bundle = false;     // CURLINFO_CAINFO
    bool directory = false;  // CURLINFO_CAPATH
};

// What `handle` holds as its defaults: it must have been reset.
BuiltinTrust builtin_trust(const CurlApi& curl, CURL* handle);

// The anchors an exchange tries first: the directory alone when there is one, no SSL_CERT_FILE,
// and a bundle that it spares; else, without anything to spare, what is configured.
TrustAnchors first_anchors(const ClientSettings& settings, const BuiltinTrust& builtin);

// One option that points curl at the anchors.
struct CaOption {
    CURLoption option;
    const char* value;  // null: none at all (CURLOPT_CAINFO without a bundle)
};

// The options for `anchors`; an option that is not among them keeps libcurl's built-in default.
// The texts are the settings' own.
std::vector<CaOption> ca_options(const ClientSettings& settings, TrustAnchors anchors);

// Whether OpenSSL's verify result says that no issuer of the chain was found among the anchors.
bool issuer_not_found(long verify_result);

// Whether the last transfer of `handle` failed because no issuer of the server's chain was found.
bool transfer_found_no_issuer(const CurlApi& curl, CURL* handle);

}  // namespace nuvracli::http
