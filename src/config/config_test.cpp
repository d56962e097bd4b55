/*
 * Tests Config's defaults, its JSON form, the login-mode mapping and the round trip through the
 * configuration file. The file tests run under TemporaryHome, and config_directory() is the
 * directory that load_config and save_config use. They check the file and directory modes, the
 * stored bytes, that secrets are stored encrypted, and that each load failure carries only its
 * bare message with no causes.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include "build_config.h"
#include "config/config_toml.h"
#include "config/temporary_home.h"

namespace nuvracli {
namespace {

using testing_support::TemporaryHome;

// Every field is present and includes a quote, a backslash and non-ASCII text, so serializing and
// saving must escape and keep UTF-8. grant_type holds a grant type, not a login mode.
Config full_config() {
    Config config = Config::defaults();
    config.server = "https://api.example.test";
    config.client_id = "id-1";
    config.client_secret = "client \"secret\"";
    config.username = "张三";
    config.password = "密码\\pass";
    config.grant_type = "password";
    config.client_uid = "uid-9";
    return config;
}

TEST(ConfigDefaults, AreTheBuildServerAndUserMode) {
    Config config = Config::defaults();
    EXPECT_EQ(config.server, build::default_server);
    EXPECT_EQ(config.client_id, "");
    EXPECT_EQ(config.client_secret, "");
    EXPECT_EQ(config.username, std::nullopt);
    EXPECT_EQ(config.password, std::nullopt);
    EXPECT_EQ(config.grant_type, "user");
    EXPECT_EQ(config.client_uid, std::nullopt);
}

TEST(ConfigSerialize, IsPrettyJsonInFieldOrder) {
    EXPECT_EQ(full_config().serialize(),
              "{\n"
              "  \"server\": \"https://api.example.test\",\n"
              "  \"client_id\": \"id-1\",\n"
              "  \"client_secret\": \"client \\\"secret\\\"\",\n"
              "  \"username\": \"张三\",\n"
              "  \"password\": \"密码\\\\pass\",\n"
              "  \"grant_type\": \"password\",\n"
              "  \"client_uid\": \"uid-9\"\n"
              "}");
    // Absent optionals serialize as null, while the plain fields left empty serialize as "".
    Config defaults = Config::defaults();
    defaults.server = "https://s";
    EXPECT_EQ(defaults.serialize(),
              "{\n  \"server\": \"https://s\",\n  \"client_id\": \"\",\n  \"client_secret\": \"\",\n"
              "  \"username\": null,\n  \"password\": null,\n  \"grant_type\": \"user\",\n  \"client_uid\": null\n}");
}

TEST(LoginModeToGrantType, MapsBothFormsExactly) {
    const std::pair<std::string_view, std::string_view> accepted[] = {
        {"user", "password"},
        {"password", "password"},
        {"developer", "client_credentials"},
        {"client_credentials", "client_credentials"},
    };
    for (const auto& [mode, grant_type] : accepted) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(login_mode_to_grant_type(mode), grant_type);
    }
    // Case changes, surrounding spaces and the empty string are all rejected, and the message
    // quotes the mode exactly as given.
    for (std::string_view mode : {"User", " user", "Developer", "", "user "}) {
        SCOPED_TRACE(mode);
        auto grant_type = login_mode_to_grant_type(mode);
        ASSERT_FALSE(grant_type);
        EXPECT_EQ(grant_type.error().message, fmt::format("Unknown login mode '{}'. Use 'developer' or 'user'.", mode));
    }
}

class ConfigFile : public TemporaryHome {
protected:
    std::filesystem::path config_file() const { return config_directory() / "config.toml"; }

    void write_config(const std::string& text) {
        std::filesystem::create_directories(config_directory());
        write_file(config_file(), text);
    }

    // load_config adds no context to a failure, so causes must stay empty.
    void expect_load_failure(const std::string& message) {
        auto config = load_config();
        ASSERT_FALSE(config);
        EXPECT_EQ(config.error().message, message);
        EXPECT_TRUE(config.error().causes.empty());
    }
};

TEST_F(ConfigFile, NoFileLoadsTheDefaultsAndOnlyCreatesTheDirectory) {
    auto config = load_config();
    ASSERT_TRUE(config) << config.error().message;
    EXPECT_EQ(*config, Config::defaults());
    // config_dir creates the directory with mode exactly 0700, although the load writes no file.
    EXPECT_EQ(mode_of(config_directory()), 0700);
    // A load never creates config.toml; only a save does.
    EXPECT_TRUE(std::filesystem::is_empty(config_directory()));
}

TEST_F(ConfigFile, SaveThenLoadGivesTheSameConfig) {
    ASSERT_TRUE(save_config(full_config()));
    // The mode is exactly 0600 whatever the umask, and reading back decrypts the secrets to the
    // original plain text.
    EXPECT_EQ(mode_of(config_file()), 0600);
    EXPECT_EQ(load_config(), full_config());
}

TEST_F(ConfigFile, SecretsAreStoredEncryptedWithFreshNonces) {
    ASSERT_TRUE(save_config(full_config()));
    // parse_config_toml does not decrypt, so the stored secret texts themselves can be checked and
    // compared.
    auto first = parse_config_toml(file_bytes(config_file()));
    ASSERT_TRUE(save_config(full_config()));
    auto second = parse_config_toml(file_bytes(config_file()));
    ASSERT_TRUE(first && second);
    for (const Config* stored : {&*first, &*second}) {
        EXPECT_TRUE(stored->client_secret.starts_with("ENC:"));
        EXPECT_TRUE(stored->password->starts_with("ENC:"));
        EXPECT_EQ(stored->username, "张三");
    }
    // Each save encrypts with a fresh nonce, so two saves of the same config store different
    // texts.
    EXPECT_NE(first->client_secret, second->client_secret);
    EXPECT_NE(first->password, second->password);
}

TEST_F(ConfigFile, FileHoldsOnlyThePresentFieldsInOrder) {
    Config config = Config::defaults();
    config.client_id = "id";
    // An empty password is present, unlike an absent one, so it gets its own line while username
    // and client_uid get none.
    config.password = "";
    ASSERT_TRUE(save_config(config));
    EXPECT_EQ(file_bytes(config_file()),
              fmt::format("server = \"{}\"\nclient_id = \"id\"\nclient_secret = \"\"\npassword = \"\"\ngrant_type = \"user\"\n",
                          build::default_server));
    EXPECT_EQ(load_config(), config);
}

TEST_F(ConfigFile, HandWrittenFileLoadsAndExtraKeysGoAtTheNextSave) {
    // The keys are out of order, one key is unknown and the secret is plain text. The test expects
    // that secret to load as written and grant_type to fall back to "user".
    write_config("extra = \"x\"\nclient_secret = \"typed by hand\"\nclient_id = \"i\"\nserver = \"https://h\"\n");
    auto config = load_config();
    ASSERT_TRUE(config) << config.error().message;
    EXPECT_EQ(config->client_secret, "typed by hand");
    EXPECT_EQ(config->grant_type, "user");
    EXPECT_EQ(config->password, std::nullopt);
    ASSERT_TRUE(save_config(*config));
    // Saving writes only the known fields, so the unknown key is dropped.
    EXPECT_EQ(file_bytes(config_file()).find("extra"), std::string::npos);
    EXPECT_EQ(load_config(), *config);
}

TEST_F(ConfigFile, LoadFailuresComeUnchanged) {
    const std::string required = "server = \"s\"\nclient_id = \"i\"\n";
    // The cases fail at different stages: a missing field while parsing, then decryption of the
    // secrets in field order, then TOML syntax, then the UTF-8 check in read_text_file.
    const std::pair<std::string, std::string> cases[] = {
        {"server = \"s\"\nclient_id = \"i\"\n", "missing field `client_secret` at line 1 column 1"},
        {required + "client_secret = \"c\"\npassword = \"ENC:\"\n", "Invalid encrypted data: too short"},
        // client_secret is decrypted first, so its failure is the one reported.
        {required + "client_secret = \"ENC:AAAA\"\npassword = \"ENC:\"\n", "Invalid encrypted data: too short"},
        {required + "client_secret = \"ENC:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\"\npassword = \"ENC:\"\n",
         "Decryption failed: aead error"},
        {"[broken\n", "Error while parsing table header: expected ']', saw '\\n' at line 1 column 8"},
        {"server = \"caf\xE9\"\n", "stream did not contain valid UTF-8"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        write_config(text);
        expect_load_failure(message);
    }
}

TEST_F(ConfigFile, AConfigPathThatIsADirectoryFailsBothWays) {
    // The directory's status is known, so loading opens it and check_regular_file reports EISDIR.
    // Saving writes its temporary and then fails when renaming it onto the directory.
    std::filesystem::create_directories(config_file());
    expect_load_failure("Is a directory (os error 21)");
    auto saved = save_config(Config::defaults());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "Is a directory (os error 21)");
}

TEST_F(ConfigFile, NoUsableHomeFailsBothWays) {
    const std::filesystem::path file_home = home_ / "plain-file";
    write_file(file_home, "");
    ::setenv("HOME", file_home.c_str(), 1);
    // HOME names a plain file, so creating .nuvracli below it fails with ENOTDIR. Load and save
    // both fail there, before any file is read or written.
    expect_load_failure("Not a directory (os error 20)");
    auto saved = save_config(Config::defaults());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "Not a directory (os error 20)");
}

}  // namespace
}  // namespace nuvracli
