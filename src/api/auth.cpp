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
};
constexpr json::RecordSpec<CachedToken> kCachedTokenSpec{
    "struct CachedToken", "struct CachedToken with 4 elements", kCachedTokenFields};

Result<std::filesystem::path> token_file() {
    auto directory = config_dir();
    if (!directory) return directory;
    return *directory / kTokenFileName;
}

Result<CachedToken> parse_cached_token(std::string_view text) {
    auto token = json::parse_whole(text, CachedToken::deserialize);
    if (!token) return fail(token.error().text());
    return std::move(*token);
}

}  // namespace

json::Parse<TokenResponse> TokenResponse::deserialize(json::Reader& r) { return json::read_record(r, kTokenResponseSpec); }

json::Parse<CachedToken> CachedToken::deserialize(json::Reader& r) { return json::read_record(r, kCachedTokenSpec); }

std::string CachedToken::serialize() const {
    json::Writer w(json::Writer::Style::Pretty);
    json::write_record(w, *this, kCachedTokenSpec);
    return w.take();
}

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
