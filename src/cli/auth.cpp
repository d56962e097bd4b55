#include "cli/auth.h"

#include <string>
#include <variant>

#include "api/auth.h"
#include "config/config.h"
#include "output/print.h"

namespace nuvracli {

namespace {

constexpr Msg kLoggedIn{"登录成功，令牌已缓存。", "Login successful. Token cached."};
constexpr Msg kNoToken{"无缓存令牌，请先运行 `nuvracli auth login`。", "No cached token. Run `nuvracli auth login` first."};
constexpr Msg kCleared{"令牌已清除。", "Token cleared."};

// The options of `auth login` applied to the client's configuration, in their fixed order.
Status apply_login_options(const AuthCommands::Login& login, Config& config) {
    if (login.server) config.server = *login.server;
    if (login.client_id) config.client_id = *login.client_id;
    if (login.client_secret) config.client_secret = *login.client_secret;
    if (login.login_mode) {
        auto grant_type = login_mode_to_grant_type(*login.login_mode);
        if (!grant_type) return std::unexpected(std::move(grant_type.error()));
        config.grant_type = std::move(*grant_type);
    }
    // A user name without a password, or the reverse, is no login of a user: both are ignored.
    if (login.username && login.password) {
        config.grant_type = "password";
        config.username = *login.username;
        config.password = *login.password;
    }
    return {};
}

// Any option but a lone user name or password names the login wanted: it is made even while a
// cached token is valid, so that a wrong password is reported and another account is not acted on.
bool asks_for_new_login(const AuthCommands::Login& login) {
    return login.server || login.client_id || login.client_secret || login.login_mode ||
           (login.username && login.password);
}

// One member per subcommand, so that a new subcommand cannot be left unhandled.
struct AuthFlow {
    ApiClient& client;
    OutputMode mode;

    // The configuration is saved before any request, so it stays even when the login fails.
    Status operator()(const AuthCommands::Login& login) const {
        if (auto applied = apply_login_options(login, client.config()); !applied) return applied;
        if (auto saved = save_config(client.config()); !saved) return saved;
        auto source = asks_for_new_login(login) ? ApiClient::TokenSource::NewLogin
                                                : ApiClient::TokenSource::CachedOrRefreshed;
        if (auto token = client.get_token(source); !token) return std::unexpected(std::move(token.error()));
        return print_status(tr(kLoggedIn), mode);
    }

    // Read afresh rather than taken from the client; the token values are never shown.
    Status operator()(const AuthCommands::Token&) const {
        auto token = load_token();
        if (!token) return std::unexpected(std::move(token.error()));
        if (!*token) return print_status(tr(kNoToken), mode);
        CachedToken shown = std::move(**token);
        shown.access_token = kSecretMask;
        if (shown.refresh_token) shown.refresh_token = std::string(kSecretMask);
        return write_stdout(shown.serialize_token_members() + "\n");
    }

    Status operator()(const AuthCommands::Logout&) const {
        if (auto cleared = clear_token(); !cleared) return cleared;
        return print_status(tr(kCleared), mode);
    }
};

}  // namespace

Status run_auth_command(const AuthCommands::Value& command, ApiClient& client, OutputMode mode) {
    return std::visit(AuthFlow{client, mode}, command);
}

}  // namespace nuvracli
