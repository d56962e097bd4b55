// Test support: each test gets its own empty HOME, and the process's HOME comes back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace nuvracli::testing_support {

// Each test gets a unique directory from mkdtemp under gtest's TempDir and HOME pointed at it;
// TearDown restores HOME, or unsets it if it was unset, and removes the whole tree.
class TemporaryHome : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "nuvracli-home-XXXXXX";
        // mkdtemp replaces the XXXXXX in the buffer itself, so pattern then holds the created
        // name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        if (const char* saved = std::getenv("HOME")) saved_home_ = saved;
        ::setenv("HOME", home_.c_str(), 1);
    }

    void TearDown() override {
        if (saved_home_) {
            ::setenv("HOME", saved_home_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        std::filesystem::remove_all(home_);
    }

    std::filesystem::path config_directory() const { return home_ / ".nuvracli"; }

    // Truncates an existing file and writes the bytes unchanged.
    static void write_file(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string file_bytes(const std::filesystem::path& path) {
        std::ifstream input(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }

    // Permission bits only, e.g. 0600.
    static mode_t mode_of(const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
        return info.st_mode & 07777;
    }

    std::filesystem::path home_;

private:
    std::optional<std::string> saved_home_;
};

}  // namespace nuvracli::testing_support
