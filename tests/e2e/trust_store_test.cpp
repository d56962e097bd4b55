// Which servers a run trusts over HTTPS: the system's trust store (its hashed directory first, its
// bundle when the directory holds no issuer) and SSL_CERT_FILE and SSL_CERT_DIR, each meaning what
// it meant when the bundle was always loaded. Every run sees a store of the test's own where
// libcurl looks for the system's: a copy of it, with the test's anchors added to its bundle, its
// directory, both or neither, bind-mounted in a mount namespace of the run's own. The machine's own
// store is never touched; where no such namespace may be made, the cases are skipped.
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "e2e/harness.h"
#include "fake_platform/fake_platform.h"
#include "fake_platform/test_certificate.h"
#include "http/curl_reference.h"

namespace nuvracli::e2e {
namespace {

namespace fs = std::filesystem;

using fake::kTokenPath;
using fake::TestCertificate;

// Mounts the store ($1) over the system's directory ($2) in a mount namespace of its own (whose
// mounts stay private to it), then runs the rest of the arguments there.
constexpr const char* kInOwnNamespace =
    R"(exec unshare --mount sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh "$@")";

// Where the loaded libcurl looks for the system's trust anchors when nothing says otherwise.
struct SystemStore {
    fs::path directory;  // CURLINFO_CAPATH
    fs::path bundle;     // CURLINFO_CAINFO
};

SystemStore builtin_store() {
    const http::CurlApi& api = http::testing::curl();
    std::unique_ptr<CURL, decltype(api.easy_cleanup)> handle(api.easy_init(), api.easy_cleanup);
    char* directory = nullptr;
    char* bundle = nullptr;
    api.easy_getinfo(handle.get(), CURLINFO_CAPATH, &directory);
    api.easy_getinfo(handle.get(), CURLINFO_CAINFO, &bundle);
    return {directory != nullptr ? directory : "", bundle != nullptr ? bundle : ""};
}

unsigned long subject_hash(const std::string& pem) {
    FILE* file = std::fopen(pem.c_str(), "r");
    X509* certificate = file != nullptr ? PEM_read_X509(file, nullptr, nullptr, nullptr) : nullptr;
    if (file != nullptr) std::fclose(file);
    const unsigned long hash = certificate != nullptr ? X509_subject_name_hash(certificate) : 0;
    X509_free(certificate);
    return hash;
}

// As update-ca-certificates adds a certificate: its file, and a link to it named by its subject's
// hash, the first such name that is free.
void add_to_directory(const fs::path& directory, const std::string& pem) {
    const fs::path file = directory / ("nuvracli-" + fs::path(pem).filename().string());
    fs::copy_file(pem, file, fs::copy_options::overwrite_existing);
    const unsigned long hash = subject_hash(pem);
    for (int n = 0;; ++n) {
        const fs::path link = directory / fmt::format("{:08x}.{}", hash, n);
        if (fs::exists(fs::symlink_status(link))) continue;
        fs::create_symlink(file.filename(), link);
        return;
    }
}

void add_to_bundle(const fs::path& bundle, const std::string& pem) {
    std::ifstream in(pem);
    std::ofstream(bundle, std::ios::app) << in.rdbuf();
}

// Which part of the system's store holds the test's anchors (the authority and the self-signed
// certificate).
enum class Store { BundleAndDirectory, BundleOnly, DirectoryOnly, Neither };

// What SSL_CERT_FILE and SSL_CERT_DIR name.
enum class FileVariable { Unset, Authority, Unrelated };  // Unrelated: a certificate that anchors nothing here
enum class DirVariable { Unset, WithAnchors, Empty };

enum class Served { Valid, Expired, OtherHost, SelfSigned };

// The stores and directories of the whole suite, made once, after the test certificates.
class TrustFiles {
public:
    TrustFiles() {
        system_ = builtin_store();
        if (system_.directory.empty() || system_.bundle.empty()) {
            why_not_ = "libcurl has no built-in CA directory or bundle";
        } else if (system_.bundle.parent_path() != system_.directory) {
            why_not_ = "libcurl's CA bundle " + system_.bundle.string() + " is not in its CA directory";
        }
        if (!why_not_.empty()) return;
        make_stores();
        if (RunResult probe = in_namespace(Store::Neither, {"true"}, {}); probe.status != 0) {
            why_not_ = "cannot mount a store of its own in a private mount namespace (unshare --mount, as root): " +
                       probe.err;
        }
    }

    // Empty when the cases can run.
    const std::string& why_not() const { return why_not_; }

    // Runs `argv` with exactly `env` (and PATH), the store mounted over the system's.
    RunResult in_namespace(Store store, const std::vector<std::string>& argv, Env env) const {
        std::vector<std::string> all{"sh", "-c", kInOwnNamespace, "sh", stores_.at(store).string(),
                                     system_.directory.string()};
        all.insert(all.end(), argv.begin(), argv.end());
        env.emplace("PATH", std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
        return run_process("/bin/sh", all, env);
    }

    std::string file_variable(FileVariable file) const {
        switch (file) {
            case FileVariable::Unset: return "";
            case FileVariable::Authority: return fake::test_authority()->ca_path;
            case FileVariable::Unrelated: return fake::test_certificate()->cert_path;
        }
        return "";
    }

    std::string dir_variable(DirVariable dir) const {
        switch (dir) {
            case DirVariable::Unset: return "";
            case DirVariable::WithAnchors: return own_directory_.string();
            case DirVariable::Empty: return empty_directory_.string();
        }
        return "";
    }

    // What libcurl is pointed at when the store is mounted and the variables are set as given.
    http::testing::ReferenceTrust configured(Store store, FileVariable file, DirVariable dir) const {
        const fs::path copy = stores_.at(store);
        const std::string ca_file = file_variable(file);
        const std::string ca_dir = dir_variable(dir);
        return {ca_file.empty() ? (copy / system_.bundle.filename()).string() : ca_file,
                ca_dir.empty() ? copy.string() : ca_dir};
    }

private:
    void make_stores() {
        const std::vector<std::string> anchors{fake::test_authority()->ca_path, fake::test_certificate()->cert_path};
        for (Store store : {Store::BundleAndDirectory, Store::BundleOnly, Store::DirectoryOnly, Store::Neither}) {
            const fs::path copy = fs::path(base_.path()) / fmt::format("store-{}", static_cast<int>(store));
            fs::copy(system_.directory, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            for (const std::string& anchor : anchors) {
                if (store == Store::BundleAndDirectory || store == Store::BundleOnly) {
                    add_to_bundle(copy / system_.bundle.filename(), anchor);
                }
                if (store == Store::BundleAndDirectory || store == Store::DirectoryOnly) add_to_directory(copy, anchor);
            }
            stores_[store] = copy;
        }
        own_directory_ = fs::path(base_.path()) / "own-directory";
        empty_directory_ = fs::path(base_.path()) / "empty-directory";
        fs::create_directory(own_directory_);
        fs::create_directory(empty_directory_);
        for (const std::string& anchor : anchors) add_to_directory(own_directory_, anchor);
    }

    TempHome base_;
    SystemStore system_;
    std::string why_not_;
    std::map<Store, fs::path> stores_;
    fs::path own_directory_;
    fs::path empty_directory_;
};

const TrustFiles& trust_files() {
    static const TrustFiles files;
    return files;
}

const TestCertificate& served_certificate(Served served) {
    switch (served) {
        case Served::Valid: return fake::test_authority()->valid;
        case Served::Expired: return fake::test_authority()->expired;
        case Served::OtherHost: return fake::test_authority()->other_host;
        case Served::SelfSigned: return *fake::test_certificate();
    }
    return *fake::test_certificate();
}

struct TrustCase {
    const char* name;
    Store store;
    Served served;
    FileVariable file;
    DirVariable dir;
    bool verifies;
    int connections;  // 2 when the directory held no issuer and the bundle was tried as well
};

void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.name; }

class TrustStore : public testing::TestWithParam<TrustCase> {};

// A login is the run's one request. A failure is reported with libcurl's words for that server
// under the trust that the store and the variables configure, asked of libcurl directly.
TEST_P(TrustStore, VerifiesAsTheConfiguredTrustDoes) {
    const TrustCase& c = GetParam();
    ASSERT_TRUE(fake::test_authority()) << fake::test_authority().error();
    ASSERT_TRUE(fake::test_certificate()) << fake::test_certificate().error();
    const TrustFiles& files = trust_files();
    if (!files.why_not().empty()) GTEST_SKIP() << files.why_not();
    fake::FakePlatform platform(served_certificate(c.served));
    ASSERT_TRUE(platform.running()) << platform.start_error();
    platform.tokens().add_account("alice", "pw");
    TempHome home;
    fs::create_directories(home.file(".nuvracli"));
    std::ofstream(home.file(".nuvracli/config.toml"))
        << "server = \"" << platform.base_url() << "\"\nclient_id = \"\"\nclient_secret = \"\"\n";
    Env env{{"HOME", home.path()}, {"LANG", "en_US.UTF-8"}};
    if (auto file = files.file_variable(c.file); !file.empty()) env["SSL_CERT_FILE"] = file;
    if (auto dir = files.dir_variable(c.dir); !dir.empty()) env["SSL_CERT_DIR"] = dir;

    RunResult result = files.in_namespace(c.store, {cli_binary(), "auth", "login", "-u", "alice", "-p", "pw"}, env);
    EXPECT_EQ(platform.connections(), c.connections);
    if (c.verifies) {
        EXPECT_EQ(result.out, "Login successful. Token cached.\n") << result.err;
        EXPECT_EQ(result.status, 0);
        return;
    }
    const std::string url = platform.base_url() + std::string(kTokenPath);
    const std::string libcurl_says = http::testing::reference_get(url, files.configured(c.store, c.file, c.dir)).error;
    ASSERT_FALSE(libcurl_says.empty());
    EXPECT_EQ(result.err, "Error: Failed to send login request\n  Cause: error sending request for url (" + url +
                              ")\n  Cause: " + libcurl_says + "\n");
    EXPECT_EQ(result.status, 1);
}

using enum Store;
using enum Served;
constexpr auto kNoFile = FileVariable::Unset;
constexpr auto kNoDir = DirVariable::Unset;

INSTANTIATE_TEST_SUITE_P(
    SystemStore, TrustStore,
    testing::Values(TrustCase{"InBundleAndDirectory", BundleAndDirectory, Valid, kNoFile, kNoDir, true, 1},
                    TrustCase{"InDirectoryOnly", DirectoryOnly, Valid, kNoFile, kNoDir, true, 1},
                    TrustCase{"InBundleOnlyByTheSecondTry", BundleOnly, Valid, kNoFile, kNoDir, true, 2},
                    TrustCase{"SelfSignedInBundleOnly", BundleOnly, SelfSigned, kNoFile, kNoDir, true, 2},
                    TrustCase{"UnknownAuthority", Neither, Valid, kNoFile, kNoDir, false, 2},
                    TrustCase{"UnknownSelfSigned", Neither, SelfSigned, kNoFile, kNoDir, false, 2},
                    TrustCase{"Expired", BundleAndDirectory, Expired, kNoFile, kNoDir, false, 1},
                    TrustCase{"ExpiredIssuerInBundleOnly", BundleOnly, Expired, kNoFile, kNoDir, false, 2},
                    TrustCase{"AnotherHostsCertificate", BundleAndDirectory, OtherHost, kNoFile, kNoDir, false, 1}),
    [](const testing::TestParamInfo<TrustCase>& info) { return info.param.name; });

// SSL_CERT_FILE replaces the bundle and SSL_CERT_DIR the directory; what neither replaces still
// counts. With SSL_CERT_FILE there is no bundle to spare: one try.
INSTANTIATE_TEST_SUITE_P(
    Variables, TrustStore,
    testing::Values(
        TrustCase{"FileAlone", Neither, Valid, FileVariable::Authority, kNoDir, true, 1},
        TrustCase{"FileKeepsTheSystemDirectory", DirectoryOnly, Valid, FileVariable::Unrelated, kNoDir, true, 1},
        TrustCase{"FileReplacesTheSystemBundle", BundleOnly, Valid, FileVariable::Unrelated, kNoDir, false, 1},
        TrustCase{"DirAlone", Neither, Valid, kNoFile, DirVariable::WithAnchors, true, 1},
        TrustCase{"DirKeepsTheSystemBundle", BundleOnly, Valid, kNoFile, DirVariable::Empty, true, 2},
        TrustCase{"DirReplacesTheSystemDirectory", DirectoryOnly, Valid, kNoFile, DirVariable::Empty, false, 2},
        TrustCase{"BothTheFileTrusts", Neither, Valid, FileVariable::Authority, DirVariable::Empty, true, 1},
        TrustCase{"BothTheDirTrusts", Neither, Valid, FileVariable::Unrelated, DirVariable::WithAnchors, true, 1},
        TrustCase{"BothReplaceTheSystemStore", BundleAndDirectory, Valid, FileVariable::Unrelated, DirVariable::Empty,
                  false, 1}),
    [](const testing::TestParamInfo<TrustCase>& info) { return info.param.name; });

}  // namespace
}  // namespace nuvracli::e2e
