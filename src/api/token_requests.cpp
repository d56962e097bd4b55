/*
 * Builds the form fields for the token endpoint and the POST request that carries them. Both forms
 * start from the client pair chosen by grant type: the built-in pair for "password", else the
 * configured pair. The login form then adds the user and the long scope for the password grant, or
 * only the short scope otherwise. The refresh form always asks for the long scope. token_request
 * url-encodes either form into a body marked as secret.
 */
#include "api/token_requests.h"

#include <string>

#include "build_config.h"

namespace nuvracli {

namespace {

constexpr std::string_view kTokenPath = "/idserver/core/connect/token";
constexpr std::string_view kUserScope = "openid offline_access nuvra email profile";
constexpr std::string_view kClientScope = "nuvra";

bool is_password_grant(const Config& config) { return config.grant_type == "password"; }

// The client_id and client_secret fields: the built-in pair for the password grant, since users
// of that grant have no client of their own; else the configured pair.
http::FormFields client_fields(const Config& config) {
    if (is_password_grant(config)) {
        return {{"client_id", build::password_client_id}, {"client_secret", build::password_client_secret}};
    }
    return {{"client_id", config.client_id}, {"client_secret", config.client_secret}};
}

}  // namespace

http::FormFields refresh_form(const Config& config, std::string_view refresh_token) {
    http::FormFields form = client_fields(config);
    form.emplace_back("grant_type", "refresh_token");
    form.emplace_back("refresh_token", refresh_token);
    form.emplace_back("scope", kUserScope);
    return form;
}

http::FormFields login_form(const Config& config) {
    http::FormFields form = client_fields(config);
    form.emplace_back("grant_type", config.grant_type);
    if (is_password_grant(config)) {
        // A missing username or password is sent as an empty field rather than left out.
        form.emplace_back("username", config.username.value_or(""));
        form.emplace_back("password", config.password.value_or(""));
        form.emplace_back("scope", kUserScope);
    } else {
        form.emplace_back("scope", kClientScope);
    }
    return form;
}

http::Request token_request(const Config& config, const http::FormFields& form) {
    return http::Request{
        .method = http::Method::Post,
        .url = config.server + std::string(kTokenPath),
        .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
        .body = http::form_urlencode(form),
        .secret_body = true,
    };
}

}  // namespace nuvracli
