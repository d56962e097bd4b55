#include "http/text_pieces.h"

#include <new>
#include <utility>

namespace nuvracli::http {

TextPieces::TextPieces(BodyBuffer whole) : size_(whole.size()) { pieces_.push_back(std::move(whole)); }

bool TextPieces::append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (pieces_.empty() || pieces_.back().size() >= kPieceSize) {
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

std::string_view TextPieces::join_in_place() {
    if (pieces_.size() > 1) {
        BodyBuffer whole;
        // With its room made, each append only copies.
        if (!whole.reserve(size_)) throw std::bad_alloc();
        std::move(*this).use_each([&whole](std::string_view part) { whole.append(part); });
        size_ = whole.size();
        pieces_.push_back(std::move(whole));  // where the pieces were: no allocation
    }
    return head();
}

}  // namespace nuvracli::http
