// The bytes of a body that is to become one string, received in pieces of mapped memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "http/body_buffer.h"

namespace nuvracli::http {

// Whatever the pieces are made into (joined here, or decoded by their reader), each is given back
// as soon as it is used, so that the string made from them costs about its own size at its peak,
// whether or not the body's length was known in advance.
class TextPieces {
public:
    // False when out of memory.
    bool append(std::string_view bytes);

    // The first bytes: every piece but the last is full, so these are all of them or at least
    // the first 4 MiB.
    std::string_view head() const { return pieces_.empty() ? std::string_view{} : pieces_.front().view(); }

    // Shows `see` each piece's bytes in order.
    template <class See>
    void see_each(See see) const {
        for (const BodyBuffer& piece : pieces_) see(piece.view());
    }

    // Hands `use` each piece's bytes in order and gives the piece back once it has been used;
    // the pieces are gone afterwards.
    template <class Use>
    void use_each(Use use) && {
        for (BodyBuffer& piece : pieces_) {
            use(piece.view());
            piece.clear();
        }
        pieces_.clear();
        size_ = 0;
    }

    // Every byte in one string with room for `room` more (so that words put before the text
    // need not move it elsewhere); the pieces are gone afterwards. Throws std::bad_alloc when
    // the string cannot be had, as the standard containers do.
    std::string join(size_t room) &&;

private:
    std::vector<BodyBuffer> pieces_;
    size_t size_ = 0;
};

}  // namespace nuvracli::http
