// The platform's OAuth 2 token endpoint: the password, client_credentials and
// refresh_token grants, with the tokens it has issued.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "fake_platform/reply.h"

namespace nuvracli::fake {

inline constexpr std::string_view kTokenPath = "/idserver/core/connect/token";
inline constexpr std::string_view kUserScope = "openid offline_access nuvra email profile";
inline constexpr std::string_view kDeveloperScope = "nuvra";

struct ClientPair {
    std::string id;
    std::string secret;
};

// The pair every client sends with the password grant unless a test says otherwise.
ClientPair default_password_client();
// The pair expected with the client_credentials grant unless a test says otherwise.
ClientPair default_developer_client();

// Thread-safe: the server's threads answer while a test changes the settings.
class TokenIssuer {
public:
    TokenIssuer();

    void set_password_client(ClientPair pair);
    void set_developer_client(ClientPair pair);
    void add_account(std::string username, std::string password);
    void set_expires_in(std::int64_t seconds);
    // Whether the password and refresh grants hand out a refresh token (on by default;
    // client_credentials never does).
    void set_issue_refresh_tokens(bool issue);
    // Put before the names of the tokens issued from now on ("tok-1" and "ref-1" by default), so
    // that two platforms of one test hand out tokens of their own.
    void set_token_prefix(std::string prefix);

    // Tokens a test plants, for example with a token.json it writes itself.
    void accept_access_token(std::string token);
    void accept_refresh_token(std::string token, std::string client_id);
    // Forgets every access and refresh token, planted or issued.
    void revoke_all();

    bool is_valid_access_token(std::string_view token) const;
    // The access token issued last, if any.
    std::optional<std::string> last_access_token() const;

    // The answer to one POST of the token endpoint.
    Reply answer(std::optional<std::string> content_type, std::string_view body);

private:
    Reply issue(const std::string& client_id, bool with_refresh_token);
    Reply grant_password(const std::map<std::string, std::string>& form);
    Reply grant_client_credentials(const std::map<std::string, std::string>& form);
    Reply grant_refresh(const std::map<std::string, std::string>& form);

    mutable std::mutex mutex_;
    ClientPair password_client_;
    ClientPair developer_client_;
    std::map<std::string, std::string, std::less<>> accounts_;
    std::int64_t expires_in_ = 3600;
    bool issue_refresh_tokens_ = true;
    std::string token_prefix_;
    int next_serial_ = 1;
    std::set<std::string, std::less<>> access_tokens_;
    std::optional<std::string> last_access_token_;
    // Refresh token -> the client it was issued to; each one is good for one refresh.
    std::map<std::string, std::string, std::less<>> refresh_tokens_;
};

}  // namespace nuvracli::fake
