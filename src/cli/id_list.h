// Comma-separated identifier and name lists from the command line, and the online box filter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/box_api.h"

namespace nuvracli {

// The pieces of a text split at every ",", each trimmed of Unicode white space; empty pieces included.
class CommaPieces {
public:
    explicit CommaPieces(std::string_view text) : rest_(text) {}

    // The next trimmed piece, or none after the last one.
    std::optional<std::string_view> next();

private:
    std::string_view rest_;
    bool done_ = false;
};

// The identifiers of one comma-separated text, piece by piece: pieces that are empty or not a
// signed 64-bit decimal are skipped without a word.
class IdIterator {
public:
    explicit IdIterator(std::string_view text) : pieces_(text) {}

    // The next identifier, or none when the pieces are used up.
    std::optional<int64_t> next();

private:
    CommaPieces pieces_;
};

// Every identifier of the text in order, duplicates kept.
std::vector<int64_t> parse_id_list(std::string_view text);

// The text split at every ",", each piece trimmed of Unicode white space; empty pieces are kept.
std::vector<std::string> split_names(std::string_view text);

// The boxes whose connection state is online, in list order, pointing into the groups.
std::vector<const BoxReg*> filter_online_boxes(const std::vector<BoxGroupList>& groups);

}  // namespace nuvracli
