/*
 * Produces PEM files for TLS tests, each kind in its own temporary directory. test_certificate
 * runs the openssl command-line tool for one self-signed RSA certificate, while test_authority
 * uses the OpenSSL library for a P-256 authority and three server certificates it signs, all
 * sharing one server key. Each accessor builds its result once in a function-local static beside a
 * static TemporaryDirectory, whose destructor deletes the files at normal exit; a failure is kept
 * as error text and returned on every later call.
 */
#include "fake_platform/test_certificate.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

// Handed to posix_spawnp, so the child inherits this process's environment.
extern char** environ;

namespace nuvracli::fake {
namespace {

namespace fs = std::filesystem;

// Removes the temporary directory when the process ends normally.
struct TemporaryDirectory {
    // Stays empty until a directory is made, and then nothing is removed.
    fs::path path;
    ~TemporaryDirectory() {
        // Errors while removing are swallowed, so the destructor never throws.
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

std::expected<fs::path, std::string> make_temporary_directory() {
    const char* base = std::getenv("TMPDIR");
    // Uses TMPDIR when it is set and not empty, else /tmp; mkdtemp overwrites the six X's in
    // place, which is why it gets the string's mutable data().
    std::string pattern = (fs::path(base && *base ? base : "/tmp") / "nuvracli-fake-cert-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::unexpected("cannot create " + pattern);
    return fs::path(pattern);
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    // Reads the whole file; one that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `argv` without a shell, its output going to `log`; true when it exits with 0.
bool run_quietly(std::vector<std::string> argv, const fs::path& log) {
    std::vector<char*> args;
    // argv is taken by value so that data() yields the non-const char* the spawn array needs; the
    // array points into those strings and ends with a null.
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in order: stdin reads /dev/null so the tool cannot wait for input, stdout
    // truncates the log, and stderr is then duplicated onto it, so both streams land in one file.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // posix_spawnp looks args[0] up on PATH and returns an error number itself rather than setting
    // errno.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other error counts as failure.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::expected<TestCertificate, std::string> make_certificate(TemporaryDirectory& directory) {
    auto made = make_temporary_directory();
    if (!made) return std::unexpected(made.error());
    directory.path = *made;
    TestCertificate certificate{(directory.path / "cert.pem").string(), (directory.path / "key.pem").string()};
    const fs::path log = directory.path / "openssl.log";
    // An unencrypted key (-nodes), valid for two days, with the subject alternative names that
    // hostname checks use; when the tool fails, its log becomes the error text.
    const bool ok = run_quietly({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-subj",
                                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-days",
                                 "2", "-keyout", certificate.key_path, "-out", certificate.cert_path},
                                log);
    if (!ok) return std::unexpected("openssl req failed: " + read_text(log));
    return certificate;
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Validity bounds are offsets from now in seconds, counted in days.
constexpr long kDay = 24 * 3600;

// What an issued certificate says, besides its key and its issuer.
struct Subject {
    const char* common_name;
    const char* alternative_names;  // null for an authority
    // Negative offsets lie in the past: the valid certificates run from a day ago to two days
    // ahead, the expired one from three days ago until a day ago.
    long valid_from;                // seconds from now
    long valid_until;
};

// Builds an extension from OpenSSL's configuration-string form; the context names issuer and
// subject because values such as "hash" and "keyid" are derived from their keys.
bool add_extension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    const bool added = extension != nullptr && X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `subject`'s key, signed by the issuer's key; self-signed (an authority) when
// `issuer` is null. Null when OpenSSL fails.
Certificate issue(const Subject& subject, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key, long serial) {
    Certificate certificate(X509_new(), X509_free);
    X509* made = certificate.get();
    X509_NAME* name = X509_get_subject_name(made);
    const auto* common_name = reinterpret_cast<const unsigned char*>(subject.common_name);
    const bool authority = issuer == nullptr;
    X509* signer = authority ? made : issuer;
    // Version value 2 stands for X.509 v3, which extensions need. The chain stops at the first
    // failing step; authority key identifier and alternative names go only into issued
    // certificates, which is why an authority's alternative_names may be null.
    const bool ok =
        X509_set_version(made, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(made), serial) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(made), subject.valid_from) != nullptr &&
        X509_gmtime_adj(X509_getm_notAfter(made), subject.valid_until) != nullptr && X509_set_pubkey(made, key) == 1 &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, common_name, -1, -1, 0) == 1 &&
        X509_set_issuer_name(made, X509_get_subject_name(signer)) == 1 &&
        add_extension(made, signer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "CA:FALSE") &&
        add_extension(made, signer, NID_subject_key_identifier, "hash") &&
        (authority || add_extension(made, signer, NID_authority_key_identifier, "keyid")) &&
        (authority || add_extension(made, signer, NID_subject_alt_name, subject.alternative_names)) &&
        X509_sign(made, authority ? key : issuer_key, EVP_sha256()) > 0;
    // On failure the partly built certificate is freed and a null one returned.
    return ok ? std::move(certificate) : Certificate(nullptr, X509_free);
}

// `write` is one of OpenSSL's PEM writers, bound to what it writes.
template <class Write>
bool write_pem(const fs::path& path, Write write) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    const bool written = write(file) == 1;
    // fclose is checked too, since buffered PEM text can fail to reach the file only at close.
    return std::fclose(file) == 0 && written;
}

bool write_certificate(const fs::path& path, X509* certificate) {
    return write_pem(path, [&](FILE* file) { return PEM_write_X509(file, certificate); });
}

// The authority signs every server certificate; they all share one key, which verification never
// looks at.
std::expected<TestAuthority, std::string> make_authority(TemporaryDirectory& directory) {
    auto made = make_temporary_directory();
    if (!made) return std::unexpected(made.error());
    directory.path = *made;
    // Two P-256 keys: one signs, the other is written once and named by every issued certificate.
    const Key authority_key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const Key server_key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!authority_key || !server_key) return std::unexpected("cannot make a key");
    // The authority runs from a day ago to two days ahead with serial 1; issued certificates take
    // serials 2, 3 and 4 in the order of the table below.
    const Certificate authority = issue({"nuvracli test authority", nullptr, -kDay, 2 * kDay}, authority_key.get(),
                                        nullptr, nullptr, 1);
    TestAuthority result;
    result.ca_path = (directory.path / "authority.pem").string();
    const std::string key_path = (directory.path / "server-key.pem").string();
    const auto write_key = [&](FILE* file) {
        return PEM_write_PrivateKey(file, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    };
    if (!authority || !write_certificate(result.ca_path, authority.get()) || !write_pem(key_path, write_key)) {
        return std::unexpected("cannot make the test authority");
    }
    struct Issued {
        TestCertificate* slot;
        const char* file;
        Subject subject;
    };
    const Issued issued[] = {
        {&result.valid, "valid.pem", {"127.0.0.1", "IP:127.0.0.1,DNS:localhost", -kDay, 2 * kDay}},
        {&result.expired, "expired.pem", {"127.0.0.1", "IP:127.0.0.1,DNS:localhost", -3 * kDay, -kDay}},
        {&result.other_host, "other-host.pem", {"elsewhere.invalid", "DNS:elsewhere.invalid", -kDay, 2 * kDay}},
    };
    long serial = 2;
    for (const Issued& each : issued) {
        *each.slot = TestCertificate{(directory.path / each.file).string(), key_path};
        const Certificate certificate =
            issue(each.subject, server_key.get(), authority.get(), authority_key.get(), serial++);
        if (!certificate || !write_certificate(each.slot->cert_path, certificate.get())) {
            return std::unexpected(std::string("cannot issue ") + each.file);
        }
    }
    return result;
}

}  // namespace

// The first call makes the files; later calls from any thread get the same result, a stored error
// included, without trying again.
const std::expected<TestAuthority, std::string>& test_authority() {
    static TemporaryDirectory directory;
    static const std::expected<TestAuthority, std::string> authority = make_authority(directory);
    return authority;
}

// Same pattern as test_authority, with a directory of its own.
const std::expected<TestCertificate, std::string>& test_certificate() {
    static TemporaryDirectory directory;
    static const std::expected<TestCertificate, std::string> certificate = make_certificate(directory);
    return certificate;
}

}  // namespace nuvracli::fake
