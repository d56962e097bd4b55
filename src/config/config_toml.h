// The text of config.toml: top-level keys only, one `key = "value"` line per present field.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "config/config.h"

namespace nuvracli {

// Reads the fields of Config from TOML text, the values as they stand (secrets not decrypted).
// Keys may come in any order, unknown keys are ignored, every TOML string form is accepted, and a
// missing grant_type is "user". Failures: the TOML reader's message ending " at line {} column {}";
// "invalid type: {found}, expected a string for key `{key}` at line {} column {}";
// "missing field `{key}`" for the first missing required field in field order.
Result<Config> parse_config_toml(std::string_view text);

// One line per present field, in field order, each `key = "value"` and a newline; absent
// optional fields have no line. Values are written as given (encrypt the secrets first).
std::string config_toml_text(const Config& config);

// Appends `text` (valid UTF-8) as a TOML basic string that reads back as the same text:
// quote, backslash and control characters (DEL included) escaped, other characters as UTF-8.
void append_toml_string(std::string& out, std::string_view text);

}  // namespace nuvracli
