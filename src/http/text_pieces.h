// The bytes of a body that is to become one string, in pieces of mapped memory: as a failed answer
// receives them, or as one piece of any length when they came whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "http/body_buffer.h"

namespace nuvracli::http {

// Whatever the pieces are made into (joined here, or decoded by their reader), each is given back
// as soon as it is used, so that the string made from pieces received as they came costs about its
// own size at its peak, whether or not the body's length was known in advance. A body that came
// whole is one piece, given back only once all of it is used: its string costs its own size and
// the body's.
class TextPieces {
public:
    TextPieces() = default;
    // Bytes that came whole: one piece, of any length. Throws std::bad_alloc when out of memory.
    explicit TextPieces(BodyBuffer whole);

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

    // Hands `use` the bytes in order, in parts of at most a piece's size (so that what is made of
    // one part stays small, whatever the pieces are), and gives each piece back once it has been
    // used; the pieces are gone afterwards.
    template <class Use>
    void use_each(Use use) && {
        for (BodyBuffer& piece : pieces_) {
            const std::string_view bytes = piece.view();
            for (size_t at = 0; at < bytes.size(); at += kPieceSize) use(bytes.substr(at, kPieceSize));
            piece.clear();
        }
        pieces_.clear();
        size_ = 0;
    }

    // Every byte in one string with room for `room` more (so that words put before the text
    // need not move it elsewhere); the pieces are gone afterwards. Throws std::bad_alloc when
    // the string cannot be had, as the standard containers do.
    std::string join(size_t room) &&;

    // Every byte in one view. More than one piece are joined into one first, each given back as
    // it is copied (so that the bytes cost about their size throughout); throws std::bad_alloc
    // when the room for them cannot be had.
    std::string_view join_in_place();

private:
    // Small beside the whole, the most that is held twice while the pieces are joined.
    static constexpr size_t kPieceSize = size_t{4} << 20;

    std::vector<BodyBuffer> pieces_;
    size_t size_ = 0;
};

}  // namespace nuvracli::http
