// End-to-end fixture for replies written byte for byte: the binary in a home of its own, pointed
// at a RawServer with a cached token it takes as valid, so that the command's own request is the
// only one.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

#include "e2e/platform_cli.h"
#include "http/test_server.h"

namespace nuvracli::e2e {

class RawServerCliTest : public PlatformCliTest {
protected:
    // Writes the configuration and the token that point the runs of this home at `server`.
    void point_at(const http::testing::RawServer& server) {
        write(config_file(), "server = \"" + server.url("") + "\"\nclient_id = \"\"\nclient_secret = \"\"\n");
        write(token_file(), R"({"access_token":"raw-token","expires_at":4102444800,"grant_type":"password"})");
    }

    // Runs nuvracli against `server` in English.
    RunResult run_against(const http::testing::RawServer& server, const std::vector<std::string>& args) {
        point_at(server);
        return nuvracli(args);
    }

    // As run_against, in the language `lang`, with the run's address space limited to `kib` KiB.
    RunResult run_limited(const http::testing::RawServer& server, const std::vector<std::string>& args, int kib,
                          const std::string& lang = kEnglish) {
        point_at(server);
        std::vector<std::string> argv = {"sh", "-c", fmt::format("ulimit -v {} && exec \"$0\" \"$@\"", kib), cli_binary()};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_process("/bin/sh", argv, {{"HOME", home_.path()}, {"LANG", lang}});
    }
};

}  // namespace nuvracli::e2e
