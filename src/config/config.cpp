/*
 * Holds the table that ties each Config member to its file key, its value when missing and whether
 * it is secret, and builds the field accessors, the JSON form and the loading and saving of the
 * configuration file on that table. Loading finds the file in config_dir(), gives the defaults
 * when its status cannot be queried, parses the TOML and then decrypts the secret fields in place.
 * Saving encrypts the secrets of a copy and writes the TOML text atomically. Every pass walks
 * kFields in its order, so that order fixes the JSON key order, the file's line order and which
 * failure is reported first.
 */
#include "config/config.h"

#include <array>
#include <type_traits>
#include <utility>

#include "build_config.h"
#include "config/config_toml.h"
#include "config/files.h"
#include "crypto/secret.h"
#include "base/json_string.h"

namespace nuvracli {

namespace {

constexpr Msg kUnknownLoginMode{"未知登录模式 '{}'，请使用 'developer' 或 'user'。",
                                "Unknown login mode '{}'. Use 'developer' or 'user'."};

// With required(), the three plain fields that have no value when missing (server, client_id,
// client_secret) must be in the file. grant_type alone falls back, to "user".
const std::array<ConfigField, 7> kFields{{
    {"server", &Config::server, std::nullopt, false},
    {"client_id", &Config::client_id, std::nullopt, false},
    {"client_secret", &Config::client_secret, std::nullopt, true},
    {"username", &Config::username, std::nullopt, false},
    {"password", &Config::password, std::nullopt, true},
    {"grant_type", &Config::grant_type, "user", false},
    {"client_uid", &Config::client_uid, std::nullopt, false},
}};

// Each grant type also maps to itself. Matching is exact, so "User" or " user" fail.
constexpr std::pair<std::string_view, std::string_view> kGrantTypes[] = {
    {"user", "password"},
    {"password", "password"},
    {"developer", "client_credentials"},
    {"client_credentials", "client_credentials"},
};

// Shared by the const and the mutable accessor: the same lookup with the constness of `config`.
template <class C>
auto* field_value(const ConfigField& field, C& config) {
    using Text = std::conditional_t<std::is_const_v<C>, const std::string, std::string>;
    // A plain member always has text, so its address is returned directly. Otherwise the variant
    // holds the optional member.
    if (auto plain = std::get_if<std::string Config::*>(&field.member)) return static_cast<Text*>(&(config.**plain));
    auto& optional = config.*std::get<std::optional<std::string> Config::*>(field.member);
    // An absent optional gives nullptr, which serialize writes as null and which convert_secrets
    // and config_toml_text skip.
    return optional ? static_cast<Text*>(&*optional) : nullptr;
}

// Replaces every present secret field, in field order, by `convert` of it; the first failure is returned.
Status convert_secrets(Config& config, Result<std::string> (*convert)(std::string_view)) {
    for (const ConfigField& field : kFields) {
        // Non-secret fields are skipped through nullptr as well. An empty client_secret is present
        // and is still converted, while an absent password stays absent.
        std::string* value = field.secret ? field.value(config) : nullptr;
        if (value == nullptr) continue;
        auto converted = convert(*value);
        // A failure leaves earlier secrets already converted. read_config_file then returns only
        // the error, and save_config converts a copy.
        if (!converted) return std::unexpected(std::move(converted.error()));
        *value = std::move(*converted);
    }
    return {};
}

Result<std::filesystem::path> config_file() {
    auto directory = config_dir();
    if (!directory) return directory;
    return *directory / kConfigFileName;
}

Result<Config> read_config_file(const std::filesystem::path& file) {
    auto text = read_text_file(file);
    if (!text) return std::unexpected(std::move(text.error()));
    auto config = parse_config_toml(*text);
    if (!config) return config;
    // Decryption runs only after the whole file has parsed, so a TOML or missing-field error is
    // reported before any decryption error.
    if (auto decrypted = convert_secrets(*config, decrypt_value); !decrypted) return std::unexpected(std::move(decrypted.error()));
    return config;
}

}  // namespace

std::string* ConfigField::value(Config& config) const { return field_value(*this, config); }

const std::string* ConfigField::value(const Config& config) const { return field_value(*this, config); }

void ConfigField::set(Config& config, std::string text) const {
    // A string assigns to either member type, so one lambda serves both alternatives. An optional
    // field becomes present even for empty text.
    std::visit([&](auto field) { config.*field = std::move(text); }, member);
}

bool ConfigField::required() const {
    return std::holds_alternative<std::string Config::*>(member) && !value_when_missing;
}

std::span<const ConfigField> config_fields() { return kFields; }

Config Config::defaults() {
    Config config;
    config.server = build::default_server;
    config.grant_type = "user";
    return config;
}

std::string Config::serialize() const {
    std::string out = "{";
    // The first entry follows a bare newline and later ones follow ",\n", so no comma comes before
    // the closing brace.
    std::string_view separator = "\n";
    for (const ConfigField& field : kFields) {
        out += separator;
        out += "  ";
        json::append_string(out, field.key);
        out += ": ";
        if (const std::string* value = field.value(*this)) {
            json::append_string(out, *value);
        } else {
            out += "null";
        }
        separator = ",\n";
    }
    out += "\n}";
    return out;
}

Result<Config> load_config() {
    auto file = config_file();
    if (!file) return std::unexpected(std::move(file.error()));
    // Any stat failure, not only a missing file, gives the defaults. config_dir has already
    // created the directory, and no file is written.
    if (!file_status_known(*file)) return Config::defaults();
    return read_config_file(*file);
}

Status save_config(const Config& config) {
    auto file = config_file();
    if (!file) return std::unexpected(std::move(file.error()));
    // The caller's config keeps its plain text. Only the copy is encrypted, and a failed
    // encryption writes nothing.
    Config stored = config;
    if (auto encrypted = convert_secrets(stored, encrypt_value); !encrypted) return encrypted;
    return atomic_write_file(*file, config_toml_text(stored));
}

Result<std::string> login_mode_to_grant_type(std::string_view mode) {
    for (const auto& [given, grant_type] : kGrantTypes) {
        if (mode == given) return std::string(grant_type);
    }
    return fail(trf(kUnknownLoginMode, mode));
}

}  // namespace nuvracli
