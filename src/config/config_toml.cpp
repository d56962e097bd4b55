#include "config/config_toml.h"

#include <sstream>

#include <toml++/toml.h>

#include "base/json_string.h"

namespace nuvracli {

namespace {

std::string position(const toml::source_region& source) {
    return fmt::format("at line {} column {}", source.begin.line, source.begin.column);
}

// "integer `5`", "boolean `true`", "array": the kind of a value that is not a string, and its text.
std::string describe(const toml::node& node) {
    std::ostringstream text;
    text << node.type();
    if (!node.is_array() && !node.is_table()) {
        node.visit([&](const auto& value) { text << " `" << value << "`"; });
    }
    return text.str();
}

}  // namespace

Result<Config> parse_config_toml(std::string_view text) {
    toml::table table;
    try {
        table = toml::parse(text);
    } catch (const toml::parse_error& error) {
        return fail(fmt::format("{} {}", error.description(), position(error.source())));
    }

    Config config;
    std::optional<std::string_view> first_missing;
    for (const ConfigField& field : config_fields()) {
        const toml::node* node = table.get(field.key);
        if (node == nullptr) {
            if (field.required() && !first_missing) first_missing = field.key;
            if (field.value_when_missing) field.set(config, std::string(*field.value_when_missing));
            continue;
        }
        const toml::value<std::string>* string = node->as_string();
        if (string == nullptr) {
            return fail(fmt::format("invalid type: {}, expected a string for key `{}` {}", describe(*node), field.key,
                                    position(node->source())));
        }
        field.set(config, string->get());
    }
    // A missing key is reported at the table it is missing from; every key is top-level, and the
    // top-level table starts the document.
    if (first_missing) return fail(fmt::format("missing field `{}` at line 1 column 1", *first_missing));
    return config;
}

std::string config_toml_text(const Config& config) {
    std::string out;
    for (const ConfigField& field : config_fields()) {
        const std::string* value = field.value(config);
        if (value == nullptr) continue;
        out += field.key;
        out += " = ";
        append_toml_string(out, *value);
        out += '\n';
    }
    return out;
}

void append_toml_string(std::string& out, std::string_view text) {
    // A JSON string is a TOML basic string but for DEL, which TOML forbids raw. DEL never occurs
    // inside a multi-byte UTF-8 sequence or a JSON escape, so it is safe to replace byte by byte.
    std::string json_form;
    json::append_string(json_form, text);
    for (char c : json_form) {
        if (c == '\x7F') {
            out += "\\u007F";
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace nuvracli
