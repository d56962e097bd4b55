#include "http/trust.h"

#include <openssl/x509_vfy.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace nuvracli::http {
namespace {

constexpr const char* kFile = "/tmp/own.pem";
constexpr const char* kDir = "/tmp/own-certs";

ClientSettings settings_with(bool file, bool dir) {
    return ClientSettings{.ca_file = file ? kFile : "", .ca_dir = dir ? kDir : ""};
}

TEST(FirstAnchors, AreTheDirectoryAloneOnlyWhenThatSparesABundle) {
    struct Case {
        std::string what;
        ClientSettings settings;
        BuiltinTrust builtin;
        TrustAnchors expected;
    };
    const std::vector<Case> cases{
        {"built-in bundle and directory", settings_with(false, false), {true, true}, TrustAnchors::HashedDirectory},
        {"SSL_CERT_DIR for the directory", settings_with(false, true), {true, true}, TrustAnchors::HashedDirectory},
        {"SSL_CERT_DIR where libcurl has none", settings_with(false, true), {true, false},
         TrustAnchors::HashedDirectory},
        {"SSL_CERT_FILE", settings_with(true, false), {true, true}, TrustAnchors::Configured},
        {"both variables", settings_with(true, true), {true, true}, TrustAnchors::Configured},
        {"no directory: the bundle, as before", settings_with(false, false), {true, false}, TrustAnchors::Configured},
        {"no bundle: nothing to spare", settings_with(false, false), {false, true}, TrustAnchors::Configured},
        {"no built-in location at all", settings_with(false, false), {false, false}, TrustAnchors::Configured},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(first_anchors(c.settings, c.builtin), c.expected);
    }
}

struct ExpectedOption {
    CURLoption option;
    std::optional<std::string> value;  // none: a null pointer
};

std::vector<ExpectedOption> readable(const std::vector<CaOption>& options) {
    std::vector<ExpectedOption> result;
    for (const auto& o : options) result.push_back({o.option, o.value ? std::optional<std::string>(o.value) : std::nullopt});
    return result;
}

bool operator==(const ExpectedOption& a, const ExpectedOption& b) { return a.option == b.option && a.value == b.value; }

void PrintTo(const ExpectedOption& o, std::ostream* os) {
    *os << (o.option == CURLOPT_CAINFO ? "CAINFO=" : "CAPATH=") << o.value.value_or("(null)");
}

// The directory alone never loads a bundle; the configured anchors set only what the variables
// name, so that libcurl's built-in defaults stand for the rest, as they did before.
TEST(CaOptions, PointCurlAtTheAnchors) {
    struct Case {
        std::string what;
        ClientSettings settings;
        TrustAnchors anchors;
        std::vector<ExpectedOption> expected;
    };
    const std::vector<Case> cases{
        {"directory: built-in", settings_with(false, false), TrustAnchors::HashedDirectory,
         {{CURLOPT_CAINFO, std::nullopt}}},
        {"directory: SSL_CERT_DIR", settings_with(false, true), TrustAnchors::HashedDirectory,
         {{CURLOPT_CAINFO, std::nullopt}, {CURLOPT_CAPATH, kDir}}},
        {"configured: defaults", settings_with(false, false), TrustAnchors::Configured, {}},
        {"configured: SSL_CERT_FILE", settings_with(true, false), TrustAnchors::Configured, {{CURLOPT_CAINFO, kFile}}},
        {"configured: SSL_CERT_DIR", settings_with(false, true), TrustAnchors::Configured, {{CURLOPT_CAPATH, kDir}}},
        {"configured: both", settings_with(true, true), TrustAnchors::Configured,
         {{CURLOPT_CAINFO, kFile}, {CURLOPT_CAPATH, kDir}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readable(ca_options(c.settings, c.anchors)), c.expected);
    }
}

// OpenSSL's own numbers, from its header: only a missing issuer sends an exchange to the bundle.
TEST(IssuerNotFound, IsOnlyTheVerifyResultsOfAMissingIssuer) {
    for (long result : {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT,
                        X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY,
                        X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE}) {
        SCOPED_TRACE(X509_verify_cert_error_string(result));
        EXPECT_TRUE(issuer_not_found(result));
    }
    for (long result : {X509_V_OK, X509_V_ERR_CERT_HAS_EXPIRED, X509_V_ERR_CERT_NOT_YET_VALID,
                        X509_V_ERR_HOSTNAME_MISMATCH, X509_V_ERR_CERT_REVOKED, X509_V_ERR_INVALID_CA,
                        X509_V_ERR_CERT_SIGNATURE_FAILURE}) {
        SCOPED_TRACE(X509_verify_cert_error_string(result));
        EXPECT_FALSE(issuer_not_found(result));
    }
}

}  // namespace
}  // namespace nuvracli::http
