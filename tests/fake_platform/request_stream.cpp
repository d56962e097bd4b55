/*
 * Cuts a connection's bytes into request heads with a small state machine: feed appends to buffer_
 * and runs step until it needs more bytes, and step either drops the body or chunk bytes counted
 * in remaining_ or cuts out the next delimited part and moves part_ on. Bodies are skipped, not
 * kept; only the parsed heads gather in heads_ for take_heads.
 */
#include "fake_platform/request_stream.h"

#include <algorithm>
#include <charconv>

namespace nuvracli::fake {
namespace {

// The number `text` starts with, in `base`; 0 when it starts with none.
uint64_t leading_number(std::string_view text, int base) {
    uint64_t value = 0;
    // from_chars stops at the first character that is no digit, so "1a;ext" in base 16 gives 26,
    // and an absent Content-Length gives 0, an empty body.
    std::from_chars(text.data(), text.data() + text.size(), value, base);
    return value;
}

bool is_chunked(const RequestHead& head) {
    const auto coding = head.headers.get("Transfer-Encoding");
    return coding && equals_ignoring_case(*coding, "chunked");
}

}  // namespace

void RequestStream::feed(std::string_view bytes) {
    buffer_.append(bytes);
    while (step()) {
    }
}

void RequestStream::start_body(const RequestHead& head) {
    // When both are sent, chunked framing wins over Content-Length.
    if (is_chunked(head)) {
        part_ = Part::ChunkSize;
        return;
    }
    remaining_ = leading_number(head.headers.get("Content-Length").value_or(""), 10);
    part_ = Part::Body;
}

bool RequestStream::step() {
    if (part_ == Part::Body || part_ == Part::ChunkData) {
        // Only what is buffered is dropped; step returns false until remaining_ reaches zero.
        const auto taken = static_cast<std::size_t>(std::min<uint64_t>(remaining_, buffer_.size()));
        buffer_.erase(0, taken);
        remaining_ -= taken;
        if (remaining_ > 0) return false;
        part_ = part_ == Part::Body ? Part::Head : Part::ChunkSize;
        return true;
    }
    const std::string_view end_mark = part_ == Part::Head ? "\r\n\r\n" : "\r\n";
    const std::size_t end = buffer_.find(end_mark);
    // Once Unframed, nothing more is consumed: bytes pile up in buffer_ and no later head is
    // reported.
    if (part_ == Part::Unframed || end == std::string::npos) return false;
    const std::string text = buffer_.substr(0, end);
    buffer_.erase(0, end + end_mark.size());
    switch (part_) {
        case Part::Head:
            if (auto head = parse_request_head(text)) {
                start_body(*head);
                heads_.push_back(std::move(*head));
            } else {
                part_ = Part::Unframed;  // the server refuses it too; nothing after it is a request
            }
            break;
        case Part::ChunkSize:
            remaining_ = leading_number(text, 16);
            // Example: a size line "a" sets remaining_ to 10 + 2 = 12, the data and its CRLF; "0"
            // moves on to the trailer lines, which end at the first empty one.
            part_ = remaining_ == 0 ? Part::Trailers : Part::ChunkData;
            if (remaining_ > 0) remaining_ += 2;  // the chunk's own line end
            break;
        default:  // a trailer line; the empty one ends the request
            if (text.empty()) part_ = Part::Head;
            break;
    }
    return true;
}

}  // namespace nuvracli::fake
