// Where written text goes: gathered whole (request bodies, tests), or handed on a chunk at a time.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace nuvracli::json {

// A plain sink keeps all its text. A derived one sets a chunk size and receives the text in
// `spill` whenever that much has gathered, so that long output never sits in memory whole.
class TextSink {
public:
    TextSink() = default;
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;
    virtual ~TextSink() = default;

    void append(std::string_view s) {
        text_.append(s);
        settle();
    }
    void append(size_t count, char c) {
        text_.append(count, c);
        settle();
    }
    void put(char c) {
        text_.push_back(c);
        settle();
    }
    // `text` in the JSON string form of every writer (base/json_string.h).
    void append_json_string(std::string_view text);

    void reserve(size_t size) { text_.reserve(size); }

    // What a plain sink holds.
    const std::string& text() const { return text_; }
    std::string take() { return std::move(text_); }

protected:
    explicit TextSink(size_t chunk) : chunk_(chunk) { text_.reserve(chunk + chunk / 4); }

    // Takes the gathered text on; `text` is emptied afterwards.
    virtual void spill(std::string_view text) { (void)text; }
    void spill_now() {
        spill(text_);
        text_.clear();
    }

private:
    void settle() {
        if (text_.size() >= chunk_) spill_now();
    }

    std::string text_;
    size_t chunk_ = std::numeric_limits<size_t>::max();
};

}  // namespace nuvracli::json
