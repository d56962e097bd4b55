#include "http/text_pieces.h"

#include <new>
#include <utility>

namespace nuvracli::http {

namespace {

// Small beside the whole, the most that is held twice while the pieces are joined.
constexpr size_t kPieceSize = size_t{4} << 20;

}  // namespace

bool TextPieces::append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (pieces_.empty() || pieces_.back().size() == kPieceSize) {
            try {
                pieces_.emplace_back();
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        const std::string_view part = bytes.substr(0, kPieceSize - pieces_.back().size());
        if (!pieces_.back().append(part)) return false;
        size_ += part.size();
        bytes.remove_prefix(part.size());
    }
    return true;
}

std::string TextPieces::join(size_t room) && {
    std::string text;
    text.reserve(size_ + room);
    std::move(*this).use_each([&text](std::string_view piece) { text.append(piece); });
    return text;
}

}  // namespace nuvracli::http
