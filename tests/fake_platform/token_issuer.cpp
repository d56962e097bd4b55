/*
 * Plays an OAuth token endpoint for tests: answer checks the form body, then under one mutex
 * dispatches on grant_type to the password, client-credentials or refresh grant, each checking its
 * client pair and scope before issue mints tokens. Accepted access and refresh tokens live in sets
 * shared with the setters, so a test can add accounts, accept or revoke tokens and read the last
 * access token while server threads answer. Tokens are the prefix, "tok-" or "ref-", and a serial,
 * so their order is predictable.
 */
#include "fake_platform/token_issuer.h"

#include <fmt/format.h>

#include "fake_platform/form_body.h"

namespace nuvracli::fake {
namespace {

using Form = std::map<std::string, std::string>;

// Every refusal is a 400 whose body holds the error code as its only member.
Reply oauth_error(std::string_view code) {
    return Reply::json(fmt::format(R"({{"error":"{}"}})", code), 400);
}

// A missing field reads as an empty view, which is why callers that must tell absent from empty
// also call contains.
std::string_view field(const Form& form, const std::string& name) {
    auto found = form.find(name);
    return found == form.end() ? std::string_view{} : std::string_view{found->second};
}

// The contains checks keep a pair with an empty id or secret from matching a form that omits the
// field.
bool is_client(const Form& form, const ClientPair& pair) {
    return form.contains("client_id") && field(form, "client_id") == pair.id &&
           form.contains("client_secret") && field(form, "client_secret") == pair.secret;
}

// A repeated field makes the request ambiguous, so it is refused like a malformed one.
std::optional<Form> read_form(std::string_view body) {
    auto fields = decode_form(body);
    if (!fields) return std::nullopt;
    Form form;
    // A name seen twice fails emplace and refuses the whole form.
    for (auto& [name, value] : *fields) {
        if (!form.emplace(std::move(name), std::move(value)).second) return std::nullopt;
    }
    return form;
}

bool is_form_content_type(const std::optional<std::string>& content_type) {
    if (!content_type) return false;
    std::string_view media = *content_type;
    // Parameters after ';' and trailing spaces are dropped and case is ignored, so
    // "Application/X-WWW-Form-Urlencoded; charset=utf-8" passes.
    media = media.substr(0, media.find(';'));
    while (!media.empty() && media.back() == ' ') media.remove_suffix(1);
    return equals_ignoring_case(media, "application/x-www-form-urlencoded");
}

}  // namespace

// The client pairs each grant accepts until a test sets others.
ClientPair default_password_client() { return {"nuvraDataClient", "5cf7f1ac5be562d581e12246f309dfe1"}; }

ClientPair default_developer_client() { return {"developer-client-01", "developer-secret-01"}; }

TokenIssuer::TokenIssuer()
    : password_client_(default_password_client()), developer_client_(default_developer_client()) {}

void TokenIssuer::set_password_client(ClientPair pair) {
    std::lock_guard lock(mutex_);
    password_client_ = std::move(pair);
}

void TokenIssuer::set_developer_client(ClientPair pair) {
    std::lock_guard lock(mutex_);
    developer_client_ = std::move(pair);
}

void TokenIssuer::add_account(std::string username, std::string password) {
    std::lock_guard lock(mutex_);
    // Adding a known username replaces its password.
    accounts_.insert_or_assign(std::move(username), std::move(password));
}

void TokenIssuer::set_expires_in(std::int64_t seconds) {
    std::lock_guard lock(mutex_);
    expires_in_ = seconds;
}

void TokenIssuer::set_issue_refresh_tokens(bool issue) {
    std::lock_guard lock(mutex_);
    issue_refresh_tokens_ = issue;
}

void TokenIssuer::set_token_prefix(std::string prefix) {
    std::lock_guard lock(mutex_);
    token_prefix_ = std::move(prefix);
}

void TokenIssuer::accept_access_token(std::string token) {
    std::lock_guard lock(mutex_);
    access_tokens_.insert(std::move(token));
}

void TokenIssuer::accept_refresh_token(std::string token, std::string client_id) {
    std::lock_guard lock(mutex_);
    // A refresh token is bound to the client id that may redeem it.
    refresh_tokens_.insert_or_assign(std::move(token), std::move(client_id));
}

// Ends every accepted session at once; accounts, clients and the last access token are kept.
void TokenIssuer::revoke_all() {
    std::lock_guard lock(mutex_);
    access_tokens_.clear();
    refresh_tokens_.clear();
}

bool TokenIssuer::is_valid_access_token(std::string_view token) const {
    std::lock_guard lock(mutex_);
    return access_tokens_.contains(token);
}

std::optional<std::string> TokenIssuer::last_access_token() const {
    std::lock_guard lock(mutex_);
    return last_access_token_;
}

Reply TokenIssuer::answer(std::optional<std::string> content_type, std::string_view body) {
    // Content type and form are checked before the lock, since they read nothing shared.
    if (!is_form_content_type(content_type)) return oauth_error("invalid_request");
    auto form = read_form(body);
    if (!form) return oauth_error("invalid_request");
    // The lock is held through the grant and issue, so the grant methods and issue expect mutex_
    // to be held.
    std::lock_guard lock(mutex_);
    std::string_view grant = field(*form, "grant_type");
    if (grant == "password") return grant_password(*form);
    if (grant == "client_credentials") return grant_client_credentials(*form);
    if (grant == "refresh_token") return grant_refresh(*form);
    // A grant_type that is present but unknown is unsupported_grant_type; an absent one is
    // invalid_request.
    return oauth_error(form->contains("grant_type") ? "unsupported_grant_type" : "invalid_request");
}

Reply TokenIssuer::grant_password(const Form& form) {
    // Checks run client, then scope, then credentials, so a wrong client is reported even when the
    // password is also wrong.
    if (!is_client(form, password_client_)) return oauth_error("invalid_client");
    if (field(form, "scope") != kUserScope) return oauth_error("invalid_scope");
    auto account = accounts_.find(field(form, "username"));
    // An account whose password is empty still demands a password field.
    if (account == accounts_.end() || !form.contains("password") || account->second != field(form, "password")) {
        return oauth_error("invalid_grant");
    }
    return issue(password_client_.id, issue_refresh_tokens_);
}

Reply TokenIssuer::grant_client_credentials(const Form& form) {
    if (!is_client(form, developer_client_)) return oauth_error("invalid_client");
    if (field(form, "scope") != kDeveloperScope) return oauth_error("invalid_scope");
    // The client-credentials grant never gets a refresh token.
    return issue(developer_client_.id, false);
}

Reply TokenIssuer::grant_refresh(const Form& form) {
    // Either client may refresh, but the token must be recorded for the client_id the form names,
    // and the scope must be kUserScope.
    if (!is_client(form, password_client_) && !is_client(form, developer_client_)) {
        return oauth_error("invalid_client");
    }
    if (field(form, "scope") != kUserScope) return oauth_error("invalid_scope");
    auto refresh = refresh_tokens_.find(field(form, "refresh_token"));
    if (!form.contains("refresh_token") || refresh == refresh_tokens_.end() ||
        refresh->second != field(form, "client_id")) {
        return oauth_error("invalid_grant");
    }
    // Each refresh token works once: it is erased before the new tokens are issued, so a replay
    // gets invalid_grant.
    refresh_tokens_.erase(refresh);
    return issue(std::string(field(form, "client_id")), issue_refresh_tokens_);
}

Reply TokenIssuer::issue(const std::string& client_id, bool with_refresh_token) {
    // Both tokens share one serial: with prefix "a-" and serial 3 they are "a-tok-3" and
    // "a-ref-3".
    const int serial = next_serial_++;
    std::string access = fmt::format("{}tok-{}", token_prefix_, serial);
    access_tokens_.insert(access);
    last_access_token_ = access;
    std::string refresh_member;
    if (with_refresh_token) {
        std::string refresh = fmt::format("{}ref-{}", token_prefix_, serial);
        refresh_tokens_.insert_or_assign(refresh, client_id);
        refresh_member = fmt::format(R"(,"refresh_token":"{}")", refresh);
    }
    // expires_in is only reported; nothing here expires a token, which stays accepted until
    // revoke_all.
    return Reply::json(fmt::format(R"({{"access_token":"{}","expires_in":{},"token_type":"Bearer"{}}})", access,
                                   expires_in_, refresh_member));
}

}  // namespace nuvracli::fake
