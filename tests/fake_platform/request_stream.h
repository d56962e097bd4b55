// The bytes a client sends over one connection, cut into requests as HTTP/1.1 frames them
// (Content-Length or chunked bodies), so that the head of each is kept as it came.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "fake_platform/request_head.h"

namespace nuvracli::fake {

class RequestStream {
public:
    // The next bytes of the connection, in the order they came.
    void feed(std::string_view bytes);
    // The heads completed since the last call, in order.
    std::deque<RequestHead> take_heads() { return std::exchange(heads_, {}); }

private:
    enum class Part { Head, Body, ChunkSize, ChunkData, Trailers, Unframed };

    // Consumes what the buffer holds of the current part; false when it needs more bytes.
    bool step();
    void start_body(const RequestHead& head);

    Part part_ = Part::Head;
    std::string buffer_;
    uint64_t remaining_ = 0;  // of the body or the chunk, its line end included
    std::deque<RequestHead> heads_;
};

}  // namespace nuvracli::fake
