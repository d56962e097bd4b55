/*
 * Carries out one parsed command by visiting the Commands variant with Dispatch. The config family
 * goes straight to its runner with only the output mode. Every other family first loads the
 * configuration, then builds an ApiClient from it, then passes the command, client and mode to its
 * family runner through the matching hand_over overload. The first failing step ends the run, and
 * its error becomes the result.
 */
#include "cli/run.h"

#include <variant>

#include "api/client.h"
#include "cli/alarm.h"
#include "cli/auth.h"
#include "cli/box_cmd.h"
#include "cli/contact.h"
#include "cli/control.h"
#include "cli/device.h"
#include "cli/dmon.h"
#include "cli/group.h"
#include "cli/history.h"
#include "cli/location.h"
#include "config/config.h"
#include "cli/config_cmd.h"

namespace nuvracli {

namespace {

// The flow or handler of each family that works with a client.
Status hand_over(const AuthCommands::Value& c, ApiClient& client, OutputMode m) { return run_auth_command(c, client, m); }
// The template in Dispatch calls hand_over with the command's own type, so every family it
// receives needs an overload here or the program does not compile.
Status hand_over(const BoxCommands::Value& c, ApiClient& client, OutputMode m) { return run_box_command(c, client, m); }
Status hand_over(const GroupCommands::Value& c, ApiClient& client, OutputMode m) { return run_group_command(c, client, m); }
Status hand_over(const DmonCommands::Value& c, ApiClient& client, OutputMode m) { return run_dmon_command(c, client, m); }
Status hand_over(const HistoryCommands::Value& c, ApiClient& client, OutputMode m) { return run_history_command(c, client, m); }
Status hand_over(const AlarmCommands::Value& c, ApiClient& client, OutputMode m) { return run_alarm_command(c, client, m); }
Status hand_over(const ContactCommands::Value& c, ApiClient& client, OutputMode m) { return run_contact_command(c, client, m); }
Status hand_over(const DeviceCommands::Value& c, ApiClient& client, OutputMode m) { return run_device_command(c, client, m); }
Status hand_over(const ControlCommands::Value& c, ApiClient& client, OutputMode m) { return run_control_command(c, client, m); }
Status hand_over(const LocationCommand& c, ApiClient& client, OutputMode m) { return run_location_command(c, client, m); }

// `config` loads nothing first, so that it can repair broken files; every other command stops at
// a broken configuration or token file before any work. Errors pass through unchanged.
struct Dispatch {
    // Copied into the visitor so every branch passes the same mode to its runner.
    OutputMode mode;

    // Being a non-template, this overload wins over the template for the config family, which
    // therefore never loads the configuration or builds a client.
    Status operator()(const ConfigCommands::Value& command) const { return run_config_command(command, mode); }

    template <class Family>
    Status operator()(const Family& command) const {
        auto config = load_config();
        if (!config) return std::unexpected(std::move(config.error()));
        // The configuration is moved into the client, so it is not read after this line.
        auto client = ApiClient::create(std::move(*config));
        if (!client) return std::unexpected(std::move(client.error()));
        // The client is local to this call and lives only while the family runner works.
        return hand_over(command, *client, mode);
    }
};

}  // namespace

Status run(Commands command, OutputMode mode) { return std::visit(Dispatch{mode}, command); }

}  // namespace nuvracli
