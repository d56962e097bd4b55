#include "config/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "base/descriptor_write.h"
#include "base/environment.h"
#include "base/utf8.h"

namespace nuvracli {

namespace {

constexpr Msg kNoHomeDirectory{"无法找到主目录", "Cannot find home directory"};
constexpr Msg kNotRegularFile{"{} 不是普通文件", "{} is not a regular file"};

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

// A FIFO without a writer would hold the open, and a terminal would become the controlling one;
// O_NONBLOCK changes nothing for a regular file.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Checked on the open descriptor, so that nothing can take the file's place between check and read.
Status check_regular_file(const FileDescriptor& input, const std::filesystem::path& file) {
    struct stat info {};
    if (::fstat(input.get(), &info) != 0) return fail_system(errno);
    if (S_ISREG(info.st_mode)) return {};
    // The error that reading a directory has always given.
    if (S_ISDIR(info.st_mode)) return fail_system(EISDIR);
    return fail(trf(kNotRegularFile, file.string()));
}

std::filesystem::path directory_of(const std::filesystem::path& target) {
    std::filesystem::path directory = target.parent_path();
    return directory.empty() ? "." : directory;
}

// How the name of every temporary of `file_name` starts: ".token.json.".
std::string temporary_name_start(std::string_view file_name) { return fmt::format(".{}.", file_name); }

std::string temporary_prefix(const std::filesystem::path& target) {
    return (target.parent_path() / temporary_name_start(target.filename().string())).string();
}

// Mode, contents and a flush to disk: everything the new file needs before it may take the target's place.
Status fill_new_file(const FileDescriptor& file, std::string_view contents) {
    // The creation mode is narrowed by the umask; the file is owner read-write, exactly.
    if (::fchmod(file.get(), kPrivateFileMode) != 0) return fail_system(errno);
    if (const int error = write_whole(file.get(), contents); error != 0) return fail_system(error);
    if (::fsync(file.get()) != 0) return fail_system(errno);
    return {};
}

// Closes the complete file under `temporary`, or removes that name when the close fails.
Result<std::string> close_named(FileDescriptor& file, std::string temporary) {
    if (auto closed = file.close(); !closed) {
        ::unlink(temporary.c_str());
        return std::unexpected(std::move(closed.error()));
    }
    return temporary;
}

// The named way: the temporary has its name from the start, and keeps it if the run is killed.
Result<std::string> complete_named(const std::filesystem::path& target, std::string_view contents) {
    std::string temporary = temporary_prefix(target) + "XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return fail_system(errno);
    if (auto filled = fill_new_file(file, contents); !filled) {
        ::unlink(temporary.c_str());
        return std::unexpected(std::move(filled.error()));
    }
    return close_named(file, std::move(temporary));
}

// What open gives when the kernel (EISDIR: O_TMPFILE read as O_DIRECTORY alone), the file system
// (EOPNOTSUPP) or a system that emulates Linux (EINVAL: the flag not understood) cannot make a file
// without a name.
bool unnamed_files_unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Six letters or digits, as mkostemp draws them.
Result<std::string> random_suffix() {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return fail_system(errno);
    std::string suffix;
    for (unsigned char byte : bytes) suffix += kAlphabet[byte % kAlphabet.size()];
    return suffix;
}

// Gives the complete unnamed file a free temporary name beside the target, through /proc/self/fd
// (which needs no privilege); nothing when /proc is not mounted.
Result<std::optional<std::string>> link_under_temporary_name(const FileDescriptor& file,
                                                             const std::filesystem::path& target) {
    constexpr int kAttempts = 100;
    const std::string by_descriptor = fmt::format("/proc/self/fd/{}", file.get());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        auto suffix = random_suffix();
        if (!suffix) return std::unexpected(std::move(suffix.error()));
        std::string temporary = temporary_prefix(target) + *suffix;
        if (::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return temporary;
        }
        if (errno == ENOENT) return std::nullopt;
        if (errno != EEXIST) return fail_system(errno);
    }
    return fail_system(EEXIST);
}

// The unnamed way: the file has a name only once it is complete, so that a run killed while it
// is written leaves nothing behind. Nothing when this system cannot take this way.
Result<std::optional<std::string>> complete_unnamed(const std::filesystem::path& target, std::string_view contents) {
    FileDescriptor file(::open(directory_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivateFileMode));
    if (file.get() < 0) {
        if (unnamed_files_unsupported(errno)) return std::nullopt;
        return fail_system(errno);
    }
    if (auto filled = fill_new_file(file, contents); !filled) return std::unexpected(std::move(filled.error()));
    auto temporary = link_under_temporary_name(file, target);
    if (!temporary || !*temporary) return temporary;
    return close_named(file, std::move(**temporary));
}

// The rename has already replaced the file; a failed directory flush cannot undo that, so it is not reported.
void flush_directory(const std::filesystem::path& target) {
    int fd = ::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames the complete temporary over the target, or removes it.
Status move_into_place(const std::string& temporary, const std::filesystem::path& target) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return fail_system(error);
    }
    flush_directory(target);
    return {};
}

bool is_unfinished_save(std::string_view entry, std::span<const std::string_view> file_names) {
    return std::ranges::any_of(file_names, [entry](std::string_view name) {
        const std::string start = temporary_name_start(name);
        return entry.size() > start.size() && entry.starts_with(start);
    });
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
    FileDescriptor input(::open(file.c_str(), kReadFlags));
    if (input.get() < 0) return fail_system(errno);
    if (auto regular = check_regular_file(input, file); !regular) return std::unexpected(std::move(regular.error()));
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

Status atomic_write_file(const std::filesystem::path& target, std::string_view contents, NewFileWay way) {
    std::optional<std::string> temporary;
    if (way == NewFileWay::Unnamed) {
        auto completed = complete_unnamed(target, contents);
        if (!completed) return std::unexpected(std::move(completed.error()));
        temporary = std::move(*completed);
    }
    if (!temporary) {
        auto completed = complete_named(target, contents);
        if (!completed) return std::unexpected(std::move(completed.error()));
        temporary = std::move(*completed);
    }
    return move_into_place(*temporary, target);
}

Status remove_unfinished_saves(const std::filesystem::path& directory, std::span<const std::string_view> file_names) {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
    if (!listing) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return fail_system(errno);
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (entry == nullptr) break;
        if (!is_unfinished_save(entry->d_name, file_names)) continue;
        if (::unlinkat(::dirfd(listing.get()), entry->d_name, 0) != 0 && errno != ENOENT) return fail_system(errno);
    }
    if (errno != 0) return fail_system(errno);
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
