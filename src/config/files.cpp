#include "config/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "base/descriptor_write.h"
#include "base/environment.h"
#include "base/utf8.h"

namespace nuvracli {

namespace {

constexpr Msg kNoHomeDirectory{"无法找到主目录", "Cannot find home directory"};

constexpr mode_t kPrivateDirectoryMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

// Closes the descriptor it owns unless it was closed explicitly (and checked) before.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }

    int get() const { return fd_; }

    Status close() {
        int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) return fail_system(errno);
        return {};
    }

private:
    int fd_;
};

bool names_directory(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// 0 when `directory` is a directory afterwards (made here or meanwhile), else the errno.
int create_one_directory(const std::filesystem::path& directory) {
    if (::mkdir(directory.c_str(), kPrivateDirectoryMode) == 0) {
        // The umask may have narrowed the mode; the directory is owner-only, exactly.
        return ::chmod(directory.c_str(), kPrivateDirectoryMode) == 0 ? 0 : errno;
    }
    int error = errno;
    if (error == EEXIST && names_directory(directory)) return 0;
    return error;
}

Status create_directory_tree(const std::filesystem::path& directory) {
    int error = create_one_directory(directory);
    std::filesystem::path parent = directory.parent_path();
    if (error == ENOENT && !parent.empty() && parent != directory) {
        if (auto made = create_directory_tree(parent); !made) return made;
        error = create_one_directory(directory);
    }
    if (error != 0) return fail_system(error);
    return {};
}

// Mode, contents and a flush to disk: everything the temporary needs before it may replace the target.
Status fill_temporary(FileDescriptor& file, std::string_view contents) {
    // mkostemp's 0600 is narrowed by the umask; the file is owner read-write, exactly.
    if (::fchmod(file.get(), kPrivateFileMode) != 0) return fail_system(errno);
    if (const int error = write_whole(file.get(), contents); error != 0) return fail_system(error);
    if (::fsync(file.get()) != 0) return fail_system(errno);
    return file.close();
}

// The rename has already replaced the file; a failed directory flush cannot undo that, so it is not reported.
void flush_directory(const std::filesystem::path& directory) {
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string system_error_text(int error_number) {
    return fmt::format("{} (os error {})", std::generic_category().message(error_number), error_number);
}

std::unexpected<CliError> fail_system(int error_number) { return fail(system_error_text(error_number)); }

Result<std::filesystem::path> find_home_directory(const HomeLookup& environment_home, const HomeLookup& account_home) {
    for (const HomeLookup* lookup : {&environment_home, &account_home}) {
        if (auto home = (*lookup)(); home && !home->empty()) return std::filesystem::path(*home);
    }
    return fail(std::string(tr(kNoHomeDirectory)));
}

std::optional<std::string> account_home_directory() {
    std::vector<char> buffer(1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
        return std::string(found->pw_dir);
    }
}

Result<std::filesystem::path> ensure_directory(const std::filesystem::path& directory) {
    if (file_status_known(directory)) return directory;
    if (auto made = create_directory_tree(directory); !made) return std::unexpected(std::move(made.error()));
    return directory;
}

Result<std::filesystem::path> config_dir() {
    auto home = find_home_directory([] { return process_environment("HOME"); }, account_home_directory);
    if (!home) return home;
    return ensure_directory(*home / ".nuvracli");
}

Result<std::string> read_text_file(const std::filesystem::path& file) {
    FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) return fail_system(errno);
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t count = ::read(input.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return fail_system(errno);
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    if (utf8_error(text)) return fail("stream did not contain valid UTF-8");
    return text;
}

Status atomic_write_file(const std::filesystem::path& target, std::string_view contents) {
    const std::filesystem::path directory = target.parent_path();
    std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return fail_system(errno);

    Status replaced = fill_temporary(file, contents);
    if (replaced && ::rename(temporary.c_str(), target.c_str()) != 0) replaced = fail_system(errno);
    if (!replaced) {
        ::unlink(temporary.c_str());
        return replaced;
    }
    flush_directory(directory);
    return {};
}

bool file_status_known(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

Status remove_file_if_present(const std::filesystem::path& file) {
    if (!file_status_known(file)) return {};
    if (::unlink(file.c_str()) != 0) return fail_system(errno);
    return {};
}

}  // namespace nuvracli
