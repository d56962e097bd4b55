// The configuration of one run, kept in ~/.nuvracli/config.toml between runs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"

namespace nuvracli {

// In memory the secret fields (client_secret, password) always hold plain text; only the file
// holds their encrypted form. `grant_type` holds a login mode ("user", "developer") or a grant
// type ("password", "client_credentials"); readers pass it through login_mode_to_grant_type.
// `client_uid` is kept and shown but no request uses it.
struct Config {
    std::string server;
    std::string client_id;
    std::string client_secret;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::string grant_type;
    std::optional<std::string> client_uid;

    // The build's default server, grant_type "user", everything else empty or absent: what a
    // missing file loads as and what a reset writes.
    static Config defaults();

    // Pretty JSON (two-space indent, no final newline) of the seven fields in field order, an absent
    // field as null, values unmasked: mask the secrets of a copy before showing it.
    std::string serialize() const;

    bool operator==(const Config&) const = default;
};

// The configuration file's name in config_dir().
inline constexpr std::string_view kConfigFileName = "config.toml";

// How `config show` and `auth token` show a secret value.
inline constexpr std::string_view kSecretMask = "********";

// One field of Config as the file and the JSON form name it. The table is in field order.
struct ConfigField {
    std::string_view key;
    std::variant<std::string Config::*, std::optional<std::string> Config::*> member;
    // For a field that is not optional: the value of a missing key, or nothing when the key is required.
    std::optional<std::string_view> value_when_missing;
    // Stored encrypted in the file.
    bool secret;

    // The field's text in `config`, or nullptr for an absent optional field.
    std::string* value(Config& config) const;
    const std::string* value(const Config& config) const;
    void set(Config& config, std::string text) const;
    // Loading fails when the key is missing.
    bool required() const;
};
std::span<const ConfigField> config_fields();

// Loads config.toml from config_dir() with its secrets decrypted; a file whose status cannot be
// queried gives Config::defaults() and nothing is written. Failures (all without context): those of
// config_dir, the system's file error or "stream did not contain valid UTF-8", the TOML reader's
// message with line and column, "missing field `{}`", and the messages of decrypt_value.
Result<Config> load_config();

// Writes config.toml in config_dir() atomically, mode 0600, the secrets of a copy encrypted with
// fresh nonces (so the stored texts change on every save). `config` itself is not changed.
// Every text must be valid UTF-8 (every source of a Config checks that).
Status save_config(const Config& config);

// "user" and "password" give "password", "developer" and "client_credentials" give
// "client_credentials" (exact, case-sensitive); anything else fails with the login-mode message.
Result<std::string> login_mode_to_grant_type(std::string_view mode);

}  // namespace nuvracli
