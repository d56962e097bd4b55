// The REST client of one run: configuration, cached token and HTTP client; the request verbs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "api/auth.h"
#include "base/error.h"
#include "config/config.h"
#include "http/client.h"
#include "http/form.h"
#include "http/response.h"
#include "json/record.h"
#include "json/value.h"
#include "sys/clock.h"

namespace nuvracli {

class ApiClient {
public:
    // Maps the login mode to a grant type, loads token.json: in that order. The HTTP client
    // loads nothing until the first request.
    static Result<ApiClient> create(Config config);
    // The same with the HTTP settings and the clock given rather than the process's own (tests).
    static Result<ApiClient> create(Config config, http::ClientSettings settings, UnixClock clock);

    // Whether a token request may serve or refresh the cached token, or must log in afresh.
    enum class TokenSource { CachedOrRefreshed, NewLogin };

    // The cached access token while it is valid for more than 60 seconds, else a refreshed
    // one, else a new login; every new token is stored first. A cached token of another server
    // or login than the configuration's counts as none, so neither of its tokens is sent.
    Result<std::string> get_token(TokenSource source = TokenSource::CachedOrRefreshed);
    // Stores a fresh token in token.json, then makes it the client's cached token.
    Result<CachedToken> save_token(const TokenResponse& response);

    // Each verb gets a token, sends one request to the server text followed by `path`, and
    // passes the response through check_response. Bodies are compact JSON texts. A caller that
    // will not read the answer says so with BodyUse::Unread: its 2xx is then done at the headers.
    using BodyUse = http::BodyUse;
    Result<http::Response> get(std::string_view path, BodyUse use = BodyUse::Read);
    Result<http::Response> del(std::string_view path, BodyUse use = BodyUse::Read);
    Result<http::Response> post(std::string_view path, std::string json_body, BodyUse use = BodyUse::Read);
    Result<http::Response> put(std::string_view path, std::string json_body, BodyUse use = BodyUse::Read);
    Result<http::Response> post_ids(std::string_view path, std::span<const int64_t> ids, BodyUse use = BodyUse::Read);

    Config& config() { return config_; }
    const std::optional<CachedToken>& token() const { return token_; }

private:
    ApiClient(Config config, http::Client http, std::optional<CachedToken> token, UnixClock clock);

    // One token request whose answer is stored: the refresh attempt or the login.
    Result<std::string> obtain_token(const http::FormFields& form);
    // Sends a request with the bearer token (and a JSON body) and checks its status.
    Result<http::Response> send(http::Method method, std::string_view path, std::optional<std::string> json_body,
                                BodyUse use);

    Config config_;
    http::Client http_;
    std::optional<CachedToken> token_;
    UnixClock clock_;
};

// A 2xx response passes unchanged; any other becomes its bilingual message.
Result<http::Response> check_response(http::Response response);

// A body that reads as a JSON document: the key/value maps of request bodies (sorted keys).
inline std::string json_body(const json::Value& value) { return json::to_compact(value); }

// A value read from a response together with the response, whose body the value's raw JSON
// texts point into. The value is reached through `value()`, so that a copy taken away from the
// body is one asked for by name. The response sits behind a pointer, so that moving the answer
// leaves the body where it is.
template <class T>
class Answer {
public:
    Answer(T value, std::unique_ptr<const http::Response> source)
        : value_(std::move(value)), source_(std::move(source)) {}

    T& value() { return value_; }
    const T& value() const { return value_; }

private:
    T value_;
    std::unique_ptr<const http::Response> source_;
};

// Reads a whole answer with `read` (a record reader such as BoxReg::deserialize or
// json::read_list<BoxReg>). A body that broke off is the HTTP client's error; one that does not
// read is "error decoding response body" with the JSON reader's message as its cause.
template <class Read>
auto read_answer(http::Response response, Read read)
    -> Result<Answer<typename decltype(read(std::declval<json::Reader&>()))::value_type>>;

// The answer as any JSON value, kept as its checked text.
Result<Answer<json::RawValue>> read_json_answer(http::Response response);

// --- implementation ---

CliError answer_decoding_error(const json::Error& error);

template <class Read>
auto read_answer(http::Response response, Read read)
    -> Result<Answer<typename decltype(read(std::declval<json::Reader&>()))::value_type>> {
    auto source = std::make_unique<http::Response>(std::move(response));
    auto body = source->read_body();
    if (!body) return std::unexpected(std::move(body.error()));
    auto parsed = json::parse_whole(*body, read);
    if (!parsed) return std::unexpected(answer_decoding_error(parsed.error()));
    return Answer(std::move(*parsed), std::unique_ptr<const http::Response>(std::move(source)));
}

}  // namespace nuvracli
