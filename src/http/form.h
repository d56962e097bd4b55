// Percent-encodings of text put into a URL or a form body.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nuvracli::http {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// An application/x-www-form-urlencoded body: "name=value" pairs in the given order, joined
// by "&"; ASCII letters, digits and "*-._" kept, space as "+", every other byte as "%XX".
std::string form_urlencode(const FormFields& fields);

// A path segment or query value: every byte but ASCII letters, digits and "-._~" as "%XX".
std::string percent_encode_component(std::string_view text);

}  // namespace nuvracli::http
