// A self-signed certificate for 127.0.0.1 and localhost, made with the openssl tool
// the first time a process asks for it and removed when the process ends.
#pragma once

#include <expected>
#include <string>

namespace nuvracli::fake {

struct TestCertificate {
    std::string cert_path;  // PEM certificate: what a client trusts via SSL_CERT_FILE
    std::string key_path;   // PEM private key, unencrypted
};

// The process's certificate, or why it could not be made.
const std::expected<TestCertificate, std::string>& test_certificate();

}  // namespace nuvracli::fake
