#include "api/client.h"

#include <algorithm>
#include <limits>

#include "api/token_requests.h"
#include "http/errors.h"
#include "http/reasons.h"

namespace nuvracli {

namespace {

constexpr Msg kLoginSendFailed{"登录请求发送失败", "Failed to send login request"};
constexpr Msg kLoginParseFailed{"登录响应解析失败，请检查服务器地址是否正确",
                                "Failed to parse login response, please check server URL"};

// The statuses with a message of their own; `with_body` puts ": " and the body's text after it.
struct StatusMessage {
    int status;
    Msg text;
    bool with_body;
};
constexpr StatusMessage kStatusMessages[] = {
    {401, {"认证失败，请重新登录 (nuvracli auth login)", "Auth failed, please re-login (nuvracli auth login)"}, false},
    {403, {"权限不足，无法访问该资源", "Permission denied"}, false},
    {404, {"资源不存在", "Resource not found"}, true},
    {429, {"请求频率超限 (限制: 80次/分, 3000次/时, 30000次/天)", "Rate limited (80/min, 3000/hour, 30000/day)"}, false},
};
constexpr Msg kApiError{"API 错误 (code: {}): ", "API error (code: {}): "};  // the body's text follows

constexpr std::string_view kCodeHeader = "x-nuvra-code";
constexpr int64_t kValidityMargin = 60;

// Valid when now < expires_at - 60; an expiry so low that the subtraction would leave the
// signed range is long past.
bool still_valid(const CachedToken& token, int64_t now) {
    if (token.expires_at < std::numeric_limits<int64_t>::min() + kValidityMargin) return false;
    return now < token.expires_at - kValidityMargin;
}

// An expiry beyond the signed range is held at its bound rather than wrapping.
int64_t expiry_after(int64_t now, int64_t lifetime) {
    int64_t expires_at = 0;
    if (__builtin_add_overflow(now, lifetime, &expires_at)) {
        return lifetime > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return expires_at;
}

// The code header counts only when it is plain printable ASCII (TAB allowed).
std::optional<std::string_view> error_code(const http::Response& response) {
    auto code = response.header(kCodeHeader);
    if (!code) return std::nullopt;
    bool printable = std::ranges::all_of(*code, [](unsigned char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
    if (!printable) return std::nullopt;
    return code;
}

// The words of a failure's message, and whether the body's text follows them.
std::pair<std::string, bool> failure_words(const http::Response& response) {
    for (const StatusMessage& row : kStatusMessages) {
        if (row.status != response.status) continue;
        if (row.with_body) return {fmt::format("{}: ", tr(row.text)), true};
        return {std::string(tr(row.text)), false};
    }
    if (auto code = error_code(response)) return {trf(kApiError, *code), true};
    return {fmt::format("HTTP {} : ", http::status_line_text(response.status)), true};
}

// The message takes the body's text over and puts its words before it, so that a long body is
// held once, not copied.
std::string failure_message(http::Response response) {
    auto [words, with_body] = failure_words(response);
    if (!with_body) return std::move(words);
    // A body that cannot be received is shown as empty: the status is what matters here.
    std::string text = std::move(response).take_text().value_or(std::string{});
    text.insert(0, words);
    return text;
}

std::string ids_body(std::span<const int64_t> ids) {
    std::string body = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) body += ',';
        body += std::to_string(ids[i]);
    }
    return body + "]";
}

}  // namespace

ApiClient::ApiClient(Config config, http::Client http, std::optional<CachedToken> token, UnixClock clock)
    : config_(std::move(config)), http_(std::move(http)), token_(std::move(token)), clock_(std::move(clock)) {}

Result<ApiClient> ApiClient::create(Config config) {
    return create(std::move(config), http::client_settings_from_process(), system_unix_seconds);
}

Result<ApiClient> ApiClient::create(Config config, http::ClientSettings settings, UnixClock clock) {
    auto grant_type = login_mode_to_grant_type(config.grant_type);
    if (!grant_type) return std::unexpected(std::move(grant_type.error()));
    config.grant_type = std::move(*grant_type);
    auto token = load_token();
    if (!token) return std::unexpected(std::move(token.error()));
    return ApiClient(std::move(config), http::Client(std::move(settings)), std::move(*token), std::move(clock));
}

Result<std::string> ApiClient::get_token(TokenSource source) {
    if (source == TokenSource::CachedOrRefreshed && token_ && token_->belongs_to(config_)) {
        auto now = clock_();
        if (!now) return std::unexpected(std::move(now.error()));
        if (still_valid(*token_, *now)) return token_->access_token;
        if (token_->refresh_token) {
            // Any failure of the refresh is dropped: the login below is the answer to it.
            if (auto refreshed = obtain_token(refresh_form(config_, *token_->refresh_token))) return refreshed;
        }
    }
    return obtain_token(login_form(config_));
}

// The refresh attempt shares this path; its failures, contexts and all, are never shown.
Result<std::string> ApiClient::obtain_token(const http::FormFields& form) {
    auto response = with_context(http_.send(token_request(config_, form)), kLoginSendFailed);
    if (!response) return std::unexpected(std::move(response.error()));
    auto answer = with_context(read_token_response(std::move(*response)), kLoginParseFailed);
    if (!answer) return std::unexpected(std::move(answer.error()));
    auto saved = save_token(*answer);
    if (!saved) return std::unexpected(std::move(saved.error()));
    return std::move(saved->access_token);
}

Result<CachedToken> ApiClient::save_token(const TokenResponse& response) {
    auto now = clock_();
    if (!now) return std::unexpected(std::move(now.error()));
    CachedToken token = CachedToken::issued_for(config_, response.access_token, response.refresh_token,
                                                expiry_after(*now, response.expires_in));
    if (auto stored = store_token(token); !stored) return std::unexpected(std::move(stored.error()));
    token_ = token;
    return token;
}

Result<http::Response> ApiClient::send(http::Method method, std::string_view path, std::optional<std::string> json_body,
                                       BodyUse use) {
    auto token = get_token();
    if (!token) return std::unexpected(std::move(token.error()));
    http::Request request{
        .method = method,
        .url = config_.server + std::string(path),
        .headers = {{"Authorization", fmt::format("Bearer {}", *token), true}},
        .body_use = use,
    };
    if (json_body) {
        request.headers.push_back({"Content-Type", "application/json"});
        request.body = std::move(json_body);
    }
    auto response = http_.send(request);
    if (!response) return std::unexpected(std::move(response.error()));
    return check_response(std::move(*response));
}

Result<http::Response> ApiClient::get(std::string_view path, BodyUse use) {
    return send(http::Method::Get, path, std::nullopt, use);
}

Result<http::Response> ApiClient::del(std::string_view path, BodyUse use) {
    return send(http::Method::Delete, path, std::nullopt, use);
}

Result<http::Response> ApiClient::post(std::string_view path, std::string json_body, BodyUse use) {
    return send(http::Method::Post, path, std::move(json_body), use);
}

Result<http::Response> ApiClient::put(std::string_view path, std::string json_body, BodyUse use) {
    return send(http::Method::Put, path, std::move(json_body), use);
}

Result<http::Response> ApiClient::post_ids(std::string_view path, std::span<const int64_t> ids, BodyUse use) {
    return send(http::Method::Post, path, ids_body(ids), use);
}

Result<http::Response> check_response(http::Response response) {
    if (response.status >= 200 && response.status <= 299) return response;
    return fail(failure_message(std::move(response)));
}

Result<Answer<json::RawValue>> read_json_answer(http::Response response) {
    return read_answer(std::move(response), [](json::Reader& r) { return r.read_raw(); });
}

CliError answer_decoding_error(const json::Error& error) { return http::decoding_error(error.text()); }

}  // namespace nuvracli
