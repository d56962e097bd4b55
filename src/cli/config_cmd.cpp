#include "cli/config_cmd.h"

#include <string>
#include <variant>

#include "api/auth.h"
#include "config/config.h"
#include "http/url.h"
#include "output/print.h"

namespace nuvracli {

namespace {

constexpr Msg kSaved{"配置已保存。", "Configuration saved."};
constexpr Msg kReset{"配置已重置为默认值。", "Configuration reset to defaults."};

// An empty secret stays empty, so that the user sees whether one is set at all.
std::string masked(const std::string& secret) { return secret.empty() ? "" : std::string(kSecretMask); }

// One member per subcommand, so that a new subcommand cannot be left unhandled.
struct ConfigFlow {
    OutputMode mode;

    Status operator()(const ConfigCommands::Set& command) const {
        auto config = load_config();
        if (!config) return std::unexpected(std::move(config.error()));
        if (command.server) config->server = *command.server;
        if (command.login_mode) {
            auto grant_type = login_mode_to_grant_type(*command.login_mode);
            if (!grant_type) return std::unexpected(std::move(grant_type.error()));
            config->grant_type = std::move(*grant_type);
        }
        if (auto saved = save_config(*config); !saved) return saved;
        return print_status(tr(kSaved), mode);
    }

    Status operator()(const ConfigCommands::Show&) const {
        auto config = load_config();
        if (!config) return std::unexpected(std::move(config.error()));
        // A user name and password in the server URL are hidden as in every message; the file keeps them.
        config->server = http::url_without_credentials(config->server);
        config->client_secret = masked(config->client_secret);
        if (config->password) config->password = masked(*config->password);
        return write_stdout(config->serialize() + "\n");
    }

    // The existing file is not read, so that a broken one can be reset.
    Status operator()(const ConfigCommands::Reset&) const {
        if (auto saved = save_config(Config::defaults()); !saved) return saved;
        if (auto cleared = clear_token(); !cleared) return cleared;
        return print_status(tr(kReset), mode);
    }
};

}  // namespace

Status run_config_command(const ConfigCommands::Value& command, OutputMode mode) {
    return std::visit(ConfigFlow{mode}, command);
}

}  // namespace nuvracli
