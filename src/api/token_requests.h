// The token endpoint's requests: the forms of the refresh and the login grants.
#pragma once

#include <string_view>

#include "config/config.h"
#include "http/form.h"
#include "http/request.h"

namespace nuvracli {

// The refresh_token grant, with the client pair of `config`'s grant type and the long scope.
http::FormFields refresh_form(const Config& config, std::string_view refresh_token);

// The login of `config`'s grant type: the password grant with the configured user (empty when
// absent), any other grant with the configured client pair and the scope "nuvra".
http::FormFields login_form(const Config& config);

// A form POST to the server text followed by the endpoint path, without Authorization. The body
// holds a password or a client secret, so no redirect takes it from https to plain http.
http::Request token_request(const Config& config, const http::FormFields& form);

}  // namespace nuvracli
