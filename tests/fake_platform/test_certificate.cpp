#include "fake_platform/test_certificate.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern char** environ;

namespace nuvracli::fake {
namespace {

namespace fs = std::filesystem;

// Removes the temporary directory when the process ends normally.
struct TemporaryDirectory {
    fs::path path;
    ~TemporaryDirectory() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

std::expected<fs::path, std::string> make_temporary_directory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (fs::path(base && *base ? base : "/tmp") / "nuvracli-fake-cert-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::unexpected("cannot create " + pattern);
    return fs::path(pattern);
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `argv` without a shell, its output going to `log`; true when it exits with 0.
bool run_quietly(std::vector<std::string> argv, const fs::path& log) {
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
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
    const bool ok = run_quietly({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-subj",
                                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-days",
                                 "2", "-keyout", certificate.key_path, "-out", certificate.cert_path},
                                log);
    if (!ok) return std::unexpected("openssl req failed: " + read_text(log));
    return certificate;
}

}  // namespace

const std::expected<TestCertificate, std::string>& test_certificate() {
    static TemporaryDirectory directory;
    static const std::expected<TestCertificate, std::string> certificate = make_certificate(directory);
    return certificate;
}

}  // namespace nuvracli::fake
