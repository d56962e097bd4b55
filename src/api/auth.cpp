#include "api/auth.h"

#include <filesystem>

#include "api/client.h"
#include "config/files.h"
#include "json/record.h"

namespace nuvracli {

namespace {

constexpr std::string_view kTokenFileName = "token.json";

constexpr json::Field<TokenResponse> kTokenResponseFields[] = {
    json::text<&TokenResponse::access_token>("access_token").present_in_array(),
    json::i64<&TokenResponse::expires_in>("expires_in").present_in_array(),
    json::text<&TokenResponse::token_type>("token_type").present_in_array(),
    json::text<&TokenResponse::refresh_token>("refresh_token").present_in_array(),
};
constexpr json::RecordSpec<TokenResponse> kTokenResponseSpec{
    "struct TokenResponse", "struct TokenResponse with 4 elements", kTokenResponseFields};

constexpr json::Field<CachedToken> kCachedTokenFields[] = {
    json::text<&CachedToken::access_token>("access_token").present_in_array(),
    json::text<&CachedToken::refresh_token>("refresh_token").present_in_array(),
    json::i64<&CachedToken::expires_at>("expires_at").present_in_array(),
    json::text<&CachedToken::grant_type>("grant_type").present_in_array(),
    // Optional and after the others, so that files of earlier versions, in either form, read as
    // they did, and earlier versions skip these members as unknown.
    json::text<&CachedToken::server>("server"),
    json::text<&CachedToken::username>("username"),
    json::text<&CachedToken::client_id>("client_id"),
};
constexpr size_t kTokenMemberCount = 4;
constexpr json::RecordSpec<CachedToken> kCachedTokenSpec{
    "struct CachedToken", "struct CachedToken with 4 elements", kCachedTokenFields};
constexpr json::RecordSpec<CachedToken> kTokenMembersSpec{
    "struct CachedToken", "struct CachedToken with 4 elements",
    std::span(kCachedTokenFields).first<kTokenMemberCount>()};

// What names the login besides the server and the grant type: the user name of the password grant
// and the client id of the others, each as the login form sends it.
std::optional<std::string> login_username(const Config& config) {
    if (config.grant_type != "password") return std::nullopt;
    return config.username.value_or("");
}

std::optional<std::string> login_client_id(const Config& config) {
    if (config.grant_type == "password") return std::nullopt;
    return config.client_id;
}

Result<std::filesystem::path> token_file() {
    auto directory = config_dir();
    if (!directory) return directory;
    return *directory / kTokenFileName;
}

std::string pretty_text(const CachedToken& token, const json::RecordSpec<CachedToken>& spec) {
    json::Writer w(json::Writer::Style::Pretty);
    json::write_record(w, token, spec);
    return w.take();
}

Result<CachedToken> parse_cached_token(std::string_view text) {
    auto token = json::parse_whole(text, CachedToken::deserialize);
    if (!token) return fail(token.error().text());
    return std::move(*token);
}

}  // namespace

json::Parse<TokenResponse> TokenResponse::deserialize(json::Reader& r) { return json::read_record(r, kTokenResponseSpec); }

CachedToken CachedToken::issued_for(const Config& config, std::string access_token,
                                    std::optional<std::string> refresh_token, int64_t expires_at) {
    return CachedToken{
        .access_token = std::move(access_token),
        .refresh_token = std::move(refresh_token),
        .expires_at = expires_at,
        .grant_type = config.grant_type,
        .server = config.server,
        .username = login_username(config),
        .client_id = login_client_id(config),
    };
}

bool CachedToken::belongs_to(const Config& config) const {
    if (!server) return true;
    return *server == config.server && grant_type == config.grant_type && username == login_username(config) &&
           client_id == login_client_id(config);
}

json::Parse<CachedToken> CachedToken::deserialize(json::Reader& r) { return json::read_record(r, kCachedTokenSpec); }

std::string CachedToken::serialize() const { return pretty_text(*this, kCachedTokenSpec); }

std::string CachedToken::serialize_token_members() const { return pretty_text(*this, kTokenMembersSpec); }

Result<std::optional<CachedToken>> load_token() {
    auto file = token_file();
    if (!file) return std::unexpected(std::move(file.error()));
    if (!file_status_known(*file)) return std::nullopt;
    auto text = read_text_file(*file);
    if (!text) return std::unexpected(std::move(text.error()));
    return parse_cached_token(*text);
}

Status clear_token() {
    auto directory = config_dir();
    if (!directory) return std::unexpected(std::move(directory.error()));
    // A run killed while saving leaves a copy of either file, whole or in part, under a temporary
    // name; neither they nor the secrets in them may outlive a logout or a reset.
    constexpr std::string_view kSavedFiles[] = {kTokenFileName, kConfigFileName};
    if (auto removed = remove_unfinished_saves(*directory, kSavedFiles); !removed) return removed;
    return remove_file_if_present(*directory / kTokenFileName);
}

Status store_token(const CachedToken& token) {
    auto file = token_file();
    if (!file) return std::unexpected(std::move(file.error()));
    return atomic_write_file(*file, token.serialize());
}

Result<TokenResponse> read_token_response(http::Response&& response) {
    auto answer = read_answer(std::move(response), TokenResponse::deserialize);
    if (!answer) return std::unexpected(std::move(answer.error()));
    return std::move(answer->value());  // its texts are its own: nothing points into the body
}

}  // namespace nuvracli
