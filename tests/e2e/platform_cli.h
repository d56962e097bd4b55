// End-to-end fixture: the real binary in a home of its own, against a fake platform, with the
// files of ~/.nuvracli at hand.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "config/temporary_home.h"
#include "e2e/config_text.h"
#include "e2e/harness.h"
#include "fake_platform/fake_platform.h"

namespace nuvracli::e2e {

inline constexpr const char* kEnglish = "en_US.UTF-8";
inline constexpr const char* kChinese = "zh_CN.UTF-8";

// The file helpers of the in-process fixture, for tests that run the binary instead.
struct HomeFiles : testing_support::TemporaryHome {
    using TemporaryHome::file_bytes;
    using TemporaryHome::mode_of;
    using TemporaryHome::write_file;
};

class PlatformCliTest : public CliTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform.running()) << platform.start_error();
        platform.tokens().add_account("alice", "pw");
    }

    RunResult nuvracli(const std::vector<std::string>& args, const std::string& lang = kEnglish) {
        return run(args, {{"LANG", lang}});
    }

    std::filesystem::path config_directory() const { return std::filesystem::path(home_.path()) / ".nuvracli"; }
    std::filesystem::path config_file() const { return config_directory() / "config.toml"; }
    std::filesystem::path token_file() const { return config_directory() / "token.json"; }

    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        HomeFiles::write_file(file, bytes);
    }
    static std::string read(const std::filesystem::path& file) { return HomeFiles::file_bytes(file); }
    static mode_t mode_of(const std::filesystem::path& path) { return HomeFiles::mode_of(path); }

    // A config.toml for the fake platform; `extra` lines follow the required ones.
    void write_config(const std::string& extra = "grant_type = \"user\"\nusername = \"alice\"\npassword = \"pw\"\n") const {
        write(config_file(), config_text(platform.base_url(), extra));
    }

    fake::FakePlatform platform;
};

}  // namespace nuvracli::e2e
