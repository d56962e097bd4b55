// The servers' certificates of the tests, made the first time a process asks for them and removed
// when the process ends: a self-signed certificate for 127.0.0.1 and localhost, and an authority of
// the tests' own with the certificates it issued, for the verdicts that a chain to a trusted
// authority meets (an issuer missing from the trust store, an expired certificate, another host's).
#pragma once

#include <expected>
#include <string>

namespace nuvracli::fake {

struct TestCertificate {
    std::string cert_path;  // PEM certificate the server shows; a self-signed one is also what a client trusts
    std::string key_path;   // PEM private key, unencrypted
};

// The process's self-signed certificate (made with the openssl tool), or why it could not be made.
const std::expected<TestCertificate, std::string>& test_certificate();

// A certificate authority and the server certificates it issued (each file holds the server's
// certificate alone, not the authority's).
struct TestAuthority {
    std::string ca_path;      // PEM certificate of the authority: what a trust store adds
    TestCertificate valid;    // for 127.0.0.1 and localhost
    TestCertificate expired;  // for the same names, valid until yesterday
    TestCertificate other_host;  // valid, for "elsewhere.invalid" only
};

// The process's authority, or why it could not be made.
const std::expected<TestAuthority, std::string>& test_authority();

}  // namespace nuvracli::fake
