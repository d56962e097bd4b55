#include "http/credential_hider.h"

namespace nuvracli::http {

CredentialHider::CredentialHider(const ProxySettings& proxies) {
    for (const std::string* proxy : {&proxies.http, &proxies.https}) add(*proxy, without_credentials(*proxy));
}

void CredentialHider::add(const Url& url) { add(url.text, url.shown()); }

void CredentialHider::add(std::string text, std::string shown) {
    if (text != shown) shown_forms_.emplace_back(std::move(text), std::move(shown));
}

// Every occurrence of each text becomes its shown form.
std::string CredentialHider::hide(std::string text) const {
    for (const auto& [secret, shown] : shown_forms_) {
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + shown.size())) {
            text.replace(at, secret.size(), shown);
        }
    }
    return text;
}

CliError CredentialHider::hide(CliError error) const {
    error.message = hide(std::move(error.message));
    for (std::string& cause : error.causes) cause = hide(std::move(cause));
    return error;
}

Result<Response> CredentialHider::hide(Result<Response> result) const {
    if (!result) return std::unexpected(hide(std::move(result.error())));
    if (result->body_failure) result->body_failure = hide(std::move(*result->body_failure));
    return result;
}

}  // namespace nuvracli::http
