#include "cli/id_list.h"

#include <algorithm>
#include <iterator>

#include <utf8proc.h>

#include "api/codes.h"
#include "json/decimal.h"

namespace nuvracli {

namespace {

// The characters with the Unicode White_Space property, as closed ranges.
struct CodePointRange {
    utf8proc_int32_t first, last;
};
constexpr CodePointRange kWhiteSpace[] = {
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

bool is_white_space(utf8proc_int32_t c) {
    return std::any_of(std::begin(kWhiteSpace), std::end(kWhiteSpace),
                       [c](const CodePointRange& r) { return r.first <= c && c <= r.last; });
}

// One pass over the code points: the kept part runs from the first to the end of the last
// non-white-space character. A malformed byte counts as one character that is not white space.
std::string_view trim_white_space(std::string_view text) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    size_t begin = text.size();
    size_t end = 0;
    for (size_t pos = 0; pos < text.size();) {
        utf8proc_int32_t c = -1;
        auto length = utf8proc_iterate(bytes + pos, static_cast<utf8proc_ssize_t>(text.size() - pos), &c);
        size_t step = length > 0 ? static_cast<size_t>(length) : 1;
        if (length <= 0 || !is_white_space(c)) {
            begin = std::min(begin, pos);
            end = pos + step;
        }
        pos += step;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

}  // namespace

std::optional<std::string_view> CommaPieces::next() {
    if (done_) return std::nullopt;
    size_t comma = rest_.find(',');
    std::string_view piece = rest_.substr(0, comma);
    if (comma == std::string_view::npos) done_ = true;
    else rest_.remove_prefix(comma + 1);
    return trim_white_space(piece);
}

std::optional<int64_t> IdIterator::next() {
    // An empty piece does not read as a number either.
    while (auto piece = pieces_.next()) {
        if (auto id = json::parse_decimal_i64(*piece)) return *id;
    }
    return std::nullopt;
}

std::vector<int64_t> parse_id_list(std::string_view text) {
    std::vector<int64_t> ids;
    IdIterator pieces(text);
    while (auto id = pieces.next()) ids.push_back(*id);
    return ids;
}

std::vector<std::string> split_names(std::string_view text) {
    std::vector<std::string> names;
    CommaPieces pieces(text);
    while (auto piece = pieces.next()) names.emplace_back(*piece);
    return names;
}

std::vector<const BoxReg*> filter_online_boxes(const std::vector<BoxGroupList>& groups) {
    std::vector<const BoxReg*> online;
    for (const auto& group : groups) {
        for (const auto& box : group.box_regs) {
            if (box.conn_state == kConnStateOnline) online.push_back(&box);
        }
    }
    return online;
}

}  // namespace nuvracli
