// The configuration directory and the file operations on the files kept in it.
//
// Every failure of a system call is reported with one text form, "{reason} (os error {n})",
// made by system_error_text; none of these operations adds a context message of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace nuvracli {

// The text of a failed system call: "Permission denied (os error 13)".
std::string system_error_text(int error_number);

// A failed result whose message is system_error_text(error_number), without causes.
std::unexpected<CliError> fail_system(int error_number);

// One way of learning the home directory; nothing or an empty text means "not known".
using HomeLookup = std::function<std::optional<std::string>()>;

// The first known home of `environment_home` (HOME) and `account_home` (asked only when
// the first is not known); else the plain message "Cannot find home directory".
Result<std::filesystem::path> find_home_directory(const HomeLookup& environment_home,
                                                  const HomeLookup& account_home);

// The home directory that the account database records for the real user id of the process.
std::optional<std::string> account_home_directory();

// Gives `directory` when its metadata can be read (whatever kind of entry it is); otherwise
// creates it and every missing parent with mode exactly 0700. Finding it made meanwhile is no error.
Result<std::filesystem::path> ensure_directory(const std::filesystem::path& directory);

// The configuration directory, home/".nuvracli", created when missing. Every load and save of a
// file in it calls this again, so even a command that only reads creates the directory.
Result<std::filesystem::path> config_dir();

// The whole file as text, read only when it is a regular file (links followed), so that a FIFO or a
// device never holds the run: fails with "{file} is not a regular file" for those, with the system's
// error text (a directory's "Is a directory", a socket's refused open), or with "stream did not
// contain valid UTF-8" when the bytes are not UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& file);

// How atomic_write_file makes the file that takes the target's place.
enum class NewFileWay {
    // Without a name (O_TMPFILE) until it is written and flushed, so that a run killed meanwhile leaves
    // nothing behind; the named way where the file system cannot make such a file or /proc is not mounted.
    Unnamed,
    // Under a temporary name beside the target from the start (mkostemp).
    Named,
};

// Replaces `target` with `contents` so that readers see the old file or the new one, never a part:
// the new file (mode 0600 exactly) is written and flushed to disk, then given a temporary name
// ".{target's name}.XXXXXX" beside the target and renamed over it. On failure no temporary is left
// and the old file stays as it was. The result has mode 0600 whatever the old file's mode was.
Status atomic_write_file(const std::filesystem::path& target, std::string_view contents,
                         NewFileWay way = NewFileWay::Unnamed);

// Removes from `directory` what saves of the files `file_names` left when their run was killed:
// every entry ".{name}.*". A leftover gone meanwhile is no error, nor is a directory that is
// missing or not one; any other failure gives the system's error text.
Status remove_unfinished_saves(const std::filesystem::path& directory, std::span<const std::string_view> file_names);

// True when the path's status can be queried: it exists (whatever kind of entry, links followed)
// and its directory can be searched.
bool file_status_known(const std::filesystem::path& path);

// Deletes `file` when its status can be queried; when it cannot (no such file, say) there is
// nothing to delete and the result is success. A failed delete gives the system's error text.
Status remove_file_if_present(const std::filesystem::path& file);

}  // namespace nuvracli
