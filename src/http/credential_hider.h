// The one place that every failure of a request passes through on its way to the caller, so that
// no path of it can forget: libcurl's texts and our own quote a URL or a proxy whole, user name
// and password included, and no message may show those.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "http/response.h"
#include "http/settings.h"
#include "http/url.h"

namespace nuvracli::http {

class CredentialHider {
public:
    // Each proxy is shown as without_credentials gives it.
    explicit CredentialHider(const ProxySettings& proxies);

    // A URL that the request goes to (its own, or a redirect's target): shown as Url::shown gives it.
    void add(const Url& url);

    // The message and every cause with each URL and proxy in them written in their shown forms.
    CliError hide(CliError error) const;
    // The failure, or the body failure of the response.
    Result<Response> hide(Result<Response> result) const;

private:
    void add(std::string text, std::string shown);
    std::string hide(std::string text) const;

    std::vector<std::pair<std::string, std::string>> shown_forms_;  // a text with credentials, and how it is shown
};

}  // namespace nuvracli::http
