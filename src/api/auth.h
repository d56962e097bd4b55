// OAuth tokens: the token endpoint's answer, the cached token and its file token.json.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "config/config.h"
#include "http/response.h"
#include "json/reader.h"

namespace nuvracli {

// The token endpoint's answer.
struct TokenResponse {
    std::string access_token;
    int64_t expires_in = 0;
    std::string token_type;
    std::optional<std::string> refresh_token;

    static json::Parse<TokenResponse> deserialize(json::Reader& r);
};

// The contents of token.json: the token, then whom it was obtained for. A token serves only the
// server and the login that obtained it, so that no bearer token reaches a server that did not
// issue it and no command acts on an account the configuration no longer names.
struct CachedToken {
    std::string access_token;
    std::optional<std::string> refresh_token;
    int64_t expires_at = 0;  // seconds since the Unix epoch
    std::string grant_type;
    // The server text as configured; none in a file of earlier versions, whose token serves any
    // configuration, as it did then. Their absence values are their initialisers, so that such a
    // token is made from its four members alone.
    std::optional<std::string> server = std::nullopt;
    std::optional<std::string> username = std::nullopt;   // of the password grant, empty when none is configured
    std::optional<std::string> client_id = std::nullopt;  // of any other grant

    // A token for the login of `config` (a grant type already mapped from its login mode).
    static CachedToken issued_for(const Config& config, std::string access_token,
                                  std::optional<std::string> refresh_token, int64_t expires_at);
    // False for a token of another server, grant type, user name (password grant) or client id
    // (other grants); true for one from a file of earlier versions.
    bool belongs_to(const Config& config) const;

    static json::Parse<CachedToken> deserialize(json::Reader& r);
    // The text of token.json: pretty, two-space indent, no final newline.
    std::string serialize() const;
    // The same for the token's own four members, without whom it belongs to (as `auth token` shows it).
    std::string serialize_token_members() const;
};

// The cached token, or none when there is no token.json.
Result<std::optional<CachedToken>> load_token();
// Deletes token.json, and what runs killed while saving token.json or config.toml left in the
// configuration directory; a missing file is no error.
Status clear_token();
// Writes token.json (atomically, owner-only).
Status store_token(const CachedToken& token);

// The whole body read as a TokenResponse, whatever the status.
Result<TokenResponse> read_token_response(http::Response&& response);

}  // namespace nuvracli
