// OAuth tokens: the token endpoint's answer, the cached token and its file token.json.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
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

// The contents of token.json.
struct CachedToken {
    std::string access_token;
    std::optional<std::string> refresh_token;
    int64_t expires_at = 0;  // seconds since the Unix epoch
    std::string grant_type;

    static json::Parse<CachedToken> deserialize(json::Reader& r);
    // The text of token.json: six lines, two-space indent, no final newline.
    std::string serialize() const;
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
