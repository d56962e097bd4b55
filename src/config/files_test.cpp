/*
 * Tests the configuration file operations on real files in a fresh HOME for each test, which
 * TemporaryHome provides along with helpers that write files, read them back and report their
 * modes. Scoped helpers change process-wide state for one test (the umask, a file-size limit with
 * SIGXFSZ ignored, an alarm) and put it back in their destructors. Each atomic-write test runs
 * once for each NewFileWay. One test forks children that save in a loop and kills them at random
 * moments.
 */
#include "config/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "config/temporary_home.h"

namespace nuvracli {

// Lives in nuvracli, beside NewFileWay, so that gtest finds it by argument-dependent lookup;
// PrintToString at the suite instantiation uses it to name the cases "Unnamed" and "Named".
void PrintTo(NewFileWay way, std::ostream* os) { *os << (way == NewFileWay::Unnamed ? "Unnamed" : "Named"); }

namespace {

using testing_support::TemporaryHome;

// Sets the process umask for one test and puts the old one back.
class ScopedUmask {
public:
    // umask returns the mask it replaces, so the constructor's single call both sets the new mask
    // and keeps the old one for the destructor.
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// Limits the size of files this process may write, so that a write fails part way (EFBIG).
class ScopedFileSizeLimit {
public:
    // SIGXFSZ is ignored first, because its default action would end the test process; with it
    // ignored, a write past the limit fails with EFBIG. Only the soft limit is lowered, and the
    // hard limit is kept, so the destructor can raise the soft limit back to its saved value.
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        saved_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, saved_handler_);
    }

private:
    rlimit saved_{};
    sighandler_t saved_handler_;
};

// Sorted so that tests can compare against a fixed list whatever order the directory yields.
// Hidden entries are listed too, so a leftover ".name.XXXXXX" temporary makes a comparison fail.
std::vector<std::string> names_in(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A read that waits for ever ends the test process (SIGALRM) instead of holding the test run.
class ScopedAlarm {
public:
    // The default action of SIGALRM ends the process; alarm(0) in the destructor cancels a pending
    // alarm once the reads have returned.
    explicit ScopedAlarm(unsigned seconds) { ::alarm(seconds); }
    ~ScopedAlarm() { ::alarm(0); }
};

// A socket's node in the file system, as a server that listens on a path leaves it.
void make_socket_node(const std::filesystem::path& path) {
    // bind creates the node, and closing the descriptor leaves the node on disk with no one
    // listening. The size check keeps room for the terminating NUL that strcpy writes into
    // sun_path.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
}

// Whether files without a name can be made in `directory` and then named through /proc.
bool unnamed_files_available(const std::filesystem::path& directory) {
    // An O_TMPFILE open fails on a file system that cannot make unnamed files; /proc/self/fd is
    // also needed for such a file to be given a name later.
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return std::filesystem::exists("/proc/self/fd");
}

TEST(SystemError, NamesTheReasonAndTheNumber) {
    EXPECT_EQ(system_error_text(EACCES), "Permission denied (os error 13)");
    EXPECT_EQ(system_error_text(ENOENT), "No such file or directory (os error 2)");
}

// account_asked tells whether the account lookup must have been called, which checks that the
// lookup is skipped when HOME is known.
struct HomeCase {
    const char* name;
    std::optional<std::string> environment;
    std::optional<std::string> account;
    std::optional<std::string> expected;  // nothing: "Cannot find home directory"
    bool account_asked;
};

void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }

class FindHomeDirectory : public testing::TestWithParam<HomeCase> {};

TEST_P(FindHomeDirectory, PrefersHomeThenTheAccountDatabase) {
    const HomeCase& c = GetParam();
    bool asked = false;
    auto home = find_home_directory([&] { return c.environment; },
                                    [&] {
                                        asked = true;
                                        return c.account;
                                    });
    if (c.expected) {
        ASSERT_TRUE(home) << home.error().message;
        EXPECT_EQ(*home, std::filesystem::path(*c.expected));
    } else {
        ASSERT_FALSE(home);
        EXPECT_EQ(home.error().message, "Cannot find home directory");
        EXPECT_TRUE(home.error().causes.empty());
    }
    EXPECT_EQ(asked, c.account_asked);
}

// HomeEmpty and BothEmpty show that an empty text counts as not known, just like nothing, and so
// falls through to the next lookup or to the error.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindHomeDirectory,
    testing::Values(HomeCase{"HomeSet", "/home/me", "/root", "/home/me", false},
                    HomeCase{"HomeEmpty", "", "/root", "/root", true},
                    HomeCase{"HomeUnset", std::nullopt, "/var/lib/svc", "/var/lib/svc", true},
                    HomeCase{"BothEmpty", "", "", std::nullopt, true},
                    HomeCase{"NeitherKnown", std::nullopt, std::nullopt, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccountHomeDirectory, IsTheDatabaseEntryOfTheRealUser) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(account_home_directory(), std::string(entry->pw_dir));
}

using ConfigDir = TemporaryHome;

// A 0277 mask would remove the owner's write and search bits from a directory that takes its mode
// from the umask, so a result of 0700 shows that the mode is set explicitly.
TEST_F(ConfigDir, IsCreatedOwnerOnlyWhateverTheUmask) {
    ScopedUmask narrow(0277);
    auto directory = config_dir();
    ASSERT_TRUE(directory) << directory.error().message;
    EXPECT_EQ(*directory, config_directory());
    EXPECT_TRUE(std::filesystem::is_directory(*directory));
    EXPECT_EQ(mode_of(*directory), 0700);
}

// HOME points two levels below the temporary home, so a, b and .nuvracli must all be created; they
// sit under home_ and are removed by TearDown.
TEST_F(ConfigDir, CreatesMissingParents) {
    const std::filesystem::path nested = home_ / "a" / "b";
    ::setenv("HOME", nested.c_str(), 1);
    auto directory = config_dir();
    ASSERT_TRUE(directory) << directory.error().message;
    EXPECT_EQ(*directory, nested / ".nuvracli");
    EXPECT_TRUE(std::filesystem::is_directory(*directory));
}

// A 0755 directory keeps its mode, and a plain file in the directory's place is given back as it
// is, because readable metadata is enough.
TEST_F(ConfigDir, UsesAnExistingEntryAsItIs) {
    std::filesystem::create_directory(config_directory());
    std::filesystem::permissions(config_directory(), std::filesystem::perms(0755));
    ASSERT_TRUE(config_dir());
    EXPECT_EQ(mode_of(config_directory()), 0755);

    std::filesystem::remove(config_directory());
    write_file(config_directory(), "not a directory");
    auto directory = config_dir();
    ASSERT_TRUE(directory) << directory.error().message;
    EXPECT_EQ(file_bytes(*directory), "not a directory");
}

// With HOME set to a regular file, creating home/.nuvracli fails with ENOTDIR, which is reported
// as the bare system text.
TEST_F(ConfigDir, CreationFailureIsTheSystemError) {
    const std::filesystem::path file_home = home_ / "plain-file";
    write_file(file_home, "");
    ::setenv("HOME", file_home.c_str(), 1);
    auto directory = config_dir();
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error().message, "Not a directory (os error 20)");
    EXPECT_TRUE(directory.error().causes.empty());
}

using ReadTextFile = TemporaryHome;

TEST_F(ReadTextFile, GivesTheWholeFile) {
    // Built with an explicit length so that the embedded NUL and the bytes after it are kept. The
    // 200000 extra bytes make the file larger than a small read buffer.
    const std::string bytes = std::string("server = \"中文\"\n\0tail", 21) + std::string(200000, 'x');
    write_file(home_ / "f", bytes);
    auto text = read_text_file(home_ / "f");
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, bytes);
}

TEST_F(ReadTextFile, FailuresNameTheReason) {
    // A single byte 0xE9 at the end, with no continuation bytes after it, is not valid UTF-8.
    write_file(home_ / "latin1", "caf\xE9");
    std::filesystem::create_directory(home_ / "dir");
    const std::pair<const char*, const char*> cases[] = {
        {"missing", "No such file or directory (os error 2)"},
        {"dir", "Is a directory (os error 21)"},
        {"latin1", "stream did not contain valid UTF-8"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        auto text = read_text_file(home_ / name);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().message, message);
    }
}

// Every kind of entry config.toml or token.json may turn out to be: none of them holds the read.
TEST_F(ReadTextFile, ReadsRegularFilesOnlyAndNeverWaits) {
    // The FIFO has no writer, so opening it for reading would block. The socket node cannot be
    // opened (ENXIO). The link to /dev/null leads to a character device. The alarm below turns any
    // read that hangs into a failed run.
    write_file(home_ / "regular", "grant_type = \"user\"\n");
    std::filesystem::create_symlink(home_ / "regular", home_ / "link-to-regular");
    ASSERT_EQ(::mkfifo((home_ / "fifo").c_str(), 0600), 0);
    make_socket_node(home_ / "socket");
    std::filesystem::create_symlink("/dev/null", home_ / "device");
    std::filesystem::create_directory(home_ / "directory");
    struct Case {
        const char* name;
        std::optional<std::string> message;  // nothing: the file's text is read
    };
    // Only the regular-file rejections name the path; the other failures carry the system text
    // alone.
    const std::vector<Case> cases{
        {"regular", std::nullopt},
        {"link-to-regular", std::nullopt},
        {"fifo", (home_ / "fifo").string() + " is not a regular file"},
        {"socket", system_error_text(ENXIO)},
        {"device", (home_ / "device").string() + " is not a regular file"},
        {"directory", system_error_text(EISDIR)},
    };
    ScopedAlarm stop_waiting(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = read_text_file(home_ / c.name);
        if (c.message) {
            ASSERT_FALSE(text);
            EXPECT_EQ(text.error().message, *c.message);
            EXPECT_TRUE(text.error().causes.empty());
        } else {
            ASSERT_TRUE(text) << text.error().message;
            EXPECT_EQ(*text, "grant_type = \"user\"\n");
        }
    }
}

// Both ways of making the new file keep the same promises.
class AtomicWriteFile : public TemporaryHome, public testing::WithParamInterface<NewFileWay> {
protected:
    // Passes the suite parameter along, so each test in this suite checks both ways.
    Status write(const std::filesystem::path& target, std::string_view contents) const {
        return atomic_write_file(target, contents, GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Ways, AtomicWriteFile, testing::Values(NewFileWay::Unnamed, NewFileWay::Named),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST_P(AtomicWriteFile, CreatesAnOwnerOnlyFileWhateverTheUmask) {
    // Mask 0377 removes even the owner's write bit. A written 0600 file under that mask shows that
    // the mode does not depend on the umask; the file is removed so the next mask starts from
    // nothing.
    for (const mode_t mask : {0000, 0377}) {
        SCOPED_TRACE(mask);
        ScopedUmask umask(mask);
        ASSERT_TRUE(write(home_ / "new.txt", "contents\n"));
        EXPECT_EQ(file_bytes(home_ / "new.txt"), "contents\n");
        EXPECT_EQ(mode_of(home_ / "new.txt"), 0600);
        EXPECT_EQ(names_in(home_), std::vector<std::string>{"new.txt"});
        std::filesystem::remove(home_ / "new.txt");
    }
}

TEST_P(AtomicWriteFile, ReplacesAWiderFileWithAnOwnerOnlyOne) {
    // The old contents are longer than the new ones and the old mode is wider, so leftover tail
    // bytes or a kept 0644 would both show up.
    write_file(home_ / "config.toml", "old contents that are longer than the new ones\n");
    std::filesystem::permissions(home_ / "config.toml", std::filesystem::perms(0644));
    ASSERT_TRUE(write(home_ / "config.toml", "new\n"));
    EXPECT_EQ(file_bytes(home_ / "config.toml"), "new\n");
    EXPECT_EQ(mode_of(home_ / "config.toml"), 0600);
    EXPECT_EQ(names_in(home_), std::vector<std::string>{"config.toml"});
}

TEST_P(AtomicWriteFile, AFailedWriteKeepsTheOldFileByteForByte) {
    const std::string old_bytes = "client_id = \"kept\"\n";
    write_file(home_ / "config.toml", old_bytes);
    Status written;
    {
        // Writing 100000 bytes under a 4096-byte limit fails part way with EFBIG (27). The limit
        // ends with this block, before the checks read the files.
        ScopedFileSizeLimit limit(4096);
        written = write(home_ / "config.toml", std::string(100000, 'n'));
    }
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "File too large (os error 27)");
    EXPECT_EQ(file_bytes(home_ / "config.toml"), old_bytes);
    EXPECT_EQ(names_in(home_), std::vector<std::string>{"config.toml"});
}

TEST_P(AtomicWriteFile, FailuresLeaveNoTemporaryBehind) {
    // One target is a directory and one target has a regular file as its parent, which give EISDIR
    // and ENOTDIR; afterwards only the entries made here may remain.
    std::filesystem::create_directories(home_ / "target-is-dir" / "inside");
    write_file(home_ / "parent-is-file", "untouched");
    const std::tuple<std::filesystem::path, const char*> cases[] = {
        {home_ / "target-is-dir", "Is a directory (os error 21)"},
        {home_ / "parent-is-file" / "config.toml", "Not a directory (os error 20)"},
    };
    for (const auto& [target, message] : cases) {
        SCOPED_TRACE(target);
        auto written = write(target, "new");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message, message);
    }
    EXPECT_EQ(file_bytes(home_ / "parent-is-file"), "untouched");
    EXPECT_EQ(names_in(home_), (std::vector<std::string>{"parent-is-file", "target-is-dir"}));
    EXPECT_EQ(names_in(home_ / "target-is-dir"), std::vector<std::string>{"inside"});
}

using KilledSave = TemporaryHome;

// Runs killed at random points of saves, one after another, as by the OOM killer: what is left
// under any name is the old file or the new one, whole, never a part of one.
TEST_F(KilledSave, LeavesNoPartOfAFileUnderAnyName) {
    // With the named way, a killed run can leave a partly written temporary under a name, so this
    // test needs unnamed files.
    if (!unnamed_files_available(home_)) GTEST_SKIP() << "no files without a name here";
    const std::filesystem::path target = home_ / "token.json";
    // Each version is 256 KiB, so a save takes long enough to be interrupted in the middle of a
    // write.
    const std::string versions[] = {std::string(256 << 10, 'a'), std::string(256 << 10, 'b')};
    // A fixed seed repeats the same sequence of delays on every run.
    std::minstd_rand random(20261217);
    for (int run = 0; run < 60; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child alternates the two versions for ever and never returns; only the parent's
        // SIGKILL ends it.
        if (child == 0) {
            for (std::size_t save = 0;; ++save) (void)atomic_write_file(target, versions[save % 2]);
        }
        // The delay is 0 to 3999 microseconds, so kills land at different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ::kill(child, SIGKILL);
        // Reaping the child guarantees that it has stopped writing before the files are inspected.
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        // Every entry is checked, including a temporary that was renamed but not yet moved over
        // the target, which must also hold one whole version.
        for (const std::string& name : names_in(home_)) {
            SCOPED_TRACE(name);
            const std::string bytes = file_bytes(home_ / name);
            EXPECT_TRUE(bytes == versions[0] || bytes == versions[1]) << bytes.size() << " bytes";
        }
    }
}

using RemoveUnfinishedSaves = TemporaryHome;

constexpr std::string_view kSavedFiles[] = {"token.json", "config.toml"};

TEST_F(RemoveUnfinishedSaves, RemovesTheTemporariesOfTheNamedFilesOnly) {
    // Listed in sorted order to match names_in. ".token.json." stays, so a leftover needs at least
    // one character after the dot; entries without the leading dot, or with other names, stay as
    // well.
    const std::vector<std::string> kept{".config.toml", ".other.json.abc123", ".token.json", ".token.json.",
                                        "config.toml",  "token.json",         "token.json.bak"};
    for (const std::string& name : kept) write_file(home_ / name, "kept");
    // ".config.toml.x" shows that a one-character suffix is enough for an entry to count as a
    // leftover.
    for (const char* name : {".token.json.abc123", ".token.json.Zq7x_P", ".config.toml.x"}) {
        write_file(home_ / name, "{}");
    }
    ASSERT_TRUE(remove_unfinished_saves(home_, kSavedFiles));
    EXPECT_EQ(names_in(home_), kept);
}

TEST_F(RemoveUnfinishedSaves, AMissingDirectoryOrAFileInItsPlaceHoldsNothingToRemove) {
    write_file(home_ / "plain-file", "untouched");
    for (const std::filesystem::path& directory : {home_ / "missing", home_ / "plain-file"}) {
        SCOPED_TRACE(directory);
        EXPECT_TRUE(remove_unfinished_saves(directory, kSavedFiles));
    }
    EXPECT_EQ(file_bytes(home_ / "plain-file"), "untouched");
}

TEST_F(RemoveUnfinishedSaves, ALeftoverThatCannotBeRemovedIsTheSystemError) {
    // A non-empty directory with a leftover's name cannot be removed, and its EISDIR stops the
    // cleanup with the system text.
    std::filesystem::create_directories(home_ / ".token.json.abc123" / "inside");
    auto removed = remove_unfinished_saves(home_, kSavedFiles);
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().message, system_error_text(EISDIR));
}

using RemoveFileIfPresent = TemporaryHome;

TEST_F(RemoveFileIfPresent, DeletesAFileAndAcceptsAMissingOne) {
    write_file(home_ / "token.json", "{}");
    EXPECT_TRUE(remove_file_if_present(home_ / "token.json"));
    EXPECT_FALSE(std::filesystem::exists(home_ / "token.json"));
    // A second delete of the same file, and a path under a missing directory, both succeed because
    // there is nothing to delete.
    EXPECT_TRUE(remove_file_if_present(home_ / "token.json"));
    EXPECT_TRUE(remove_file_if_present(home_ / "no-such-dir" / "token.json"));
}

TEST_F(RemoveFileIfPresent, ADirectoryIsNotDeleted) {
    // A directory in the file's place fails with EISDIR and stays in place.
    std::filesystem::create_directory(home_ / "token.json");
    auto removed = remove_file_if_present(home_ / "token.json");
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().message, "Is a directory (os error 21)");
    EXPECT_TRUE(std::filesystem::is_directory(home_ / "token.json"));
}

}  // namespace
}  // namespace nuvracli
