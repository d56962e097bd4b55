// Records declared once as a table of fields; one generic reader and writer work from that table.
//
// A record is a plain struct whose members carry their absence values as initialisers (none, false,
// 0, an empty list). Its table lists, in declaration order, one field per JSON key, made by the
// factory of the field's kind:
//
//   constexpr json::Field<DmonGroup> kDmonGroupFields[] = {
//       json::id<&DmonGroup::id>("id").present_in_array(),
//       json::text<&DmonGroup::name>("name").present_in_array(),
//   };
//   constexpr json::RecordSpec<DmonGroup> kDmonGroupSpec{
//       "struct DmonGroup", "struct DmonGroup with 2 elements", kDmonGroupFields};
//
// The member's type decides the absence rule: a std::optional member is optional (a missing key or
// a null gives none); otherwise text, i64 and identifiers are required ("missing field"), flags,
// i32 and lists of records are defaulted (a missing key keeps the initialiser; a null is an error).
// `present_in_array` marks a field whose absence from a short array form is "invalid length".
// Lists of records and nested records use the element type's static `deserialize` / `serialize`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "json/reader.h"
#include "json/writer.h"
#include "json/record_list.h"

namespace nuvracli::json {

template <class R>
struct Field {
    std::string_view key;
    Parse<void> (*read)(Reader&, R&) = nullptr;   // the ':' already consumed
    void (*write)(Writer&, const R&) = nullptr;  // the value only
    bool (*absent)(const R&) = nullptr;          // an optional member without a value
    bool required = false;
    bool in_array = false;
    bool omit_when_absent = true;  // request bodies leave absent optionals out

    constexpr Field present_in_array() const {
        Field f = *this;
        f.in_array = true;
        return f;
    }
    // For a request member that is written as null rather than left out.
    constexpr Field null_when_absent() const {
        Field f = *this;
        f.omit_when_absent = false;
        return f;
    }
};

template <class R>
struct RecordSpec {
    std::string_view type_text;   // "struct BoxReg"
    std::string_view array_text;  // "struct BoxReg with 18 elements"; empty when no field must be present
    std::span<const Field<R>> fields;
};

// Identifiers: a JSON integer within the signed 64-bit range or a string of decimal digits.
Parse<int64_t> deserialize_number_or_string(Reader& r);
// As above, but null, "", a float or an integer above the range give none.
Parse<std::optional<int64_t>> deserialize_opt_number_or_string(Reader& r);

using CodeReader = Parse<std::optional<int32_t>> (*)(Reader&);

namespace detail {

template <class M>
struct member_of;
template <class R, class T>
struct member_of<T R::*> {
    using record = R;
    using type = T;
};
template <auto M>
using record_of = typename member_of<decltype(M)>::record;
template <auto M>
using type_of = typename member_of<decltype(M)>::type;

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

template <class T>
Parse<void> assign(Parse<T> parsed, T& out) {
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    out = std::move(*parsed);
    return {};
}

struct TextCodec {
    static Parse<void> read(Reader& r, std::string& out) { return assign(r.read_string(), out); }
    static void write(Writer& w, const std::string& v) { w.string(v); }
};
struct I32Codec {
    static Parse<void> read(Reader& r, int32_t& out) { return assign(r.read_i32(), out); }
    static void write(Writer& w, int32_t v) { w.i64(v); }
};
struct I64Codec {
    static Parse<void> read(Reader& r, int64_t& out) { return assign(r.read_i64(), out); }
    static void write(Writer& w, int64_t v) { w.i64(v); }
};
struct F64Codec {
    static Parse<void> read(Reader& r, double& out) { return assign(r.read_f64(), out); }
    static void write(Writer& w, double v) { w.f64(v); }
};
struct F32Codec {
    static Parse<void> read(Reader& r, float& out) { return assign(r.read_f32(), out); }
    static void write(Writer& w, float v) { w.f32(v); }
};
struct FlagCodec {
    static Parse<void> read(Reader& r, bool& out) { return assign(r.read_bool(), out); }
    static void write(Writer& w, bool v) { w.boolean(v); }
};
struct RawCodec {
    static Parse<void> read(Reader& r, RawValue& out) { return assign(r.read_raw(), out); }
    static void write(Writer& w, RawValue v) { w.raw(v); }
};
// A tree, for the free-form members of request bodies.
struct TreeCodec {
    static Parse<void> read(Reader& r, Value& out) { return assign(r.read_value(), out); }
    static void write(Writer& w, const Value& v) { w.value(v); }
};
// A whole array as one raw text.
struct RawListCodec {
    static Parse<void> read(Reader& r, RawList& out) { return assign(r.read_raw_list(), out); }
    static void write(Writer& w, RawList list) { w.raw(list.value()); }
};

// Identifiers are written as JSON strings of their decimal digits.
struct IdCodec {
    static Parse<void> read(Reader& r, int64_t& out) { return assign(deserialize_number_or_string(r), out); }
    static void write(Writer& w, int64_t v) { w.string(std::to_string(v)); }
};
struct OptIdCodec {
    static Parse<void> read(Reader& r, std::optional<int64_t>& out) {
        return assign(deserialize_opt_number_or_string(r), out);
    }
    static void write(Writer& w, const std::optional<int64_t>& v) {
        if (v) IdCodec::write(w, *v);
        else w.null();
    }
};

template <CodeReader ReadCode>
struct CodeCodec {
    static Parse<void> read(Reader& r, std::optional<int32_t>& out) { return assign(ReadCode(r), out); }
    static void write(Writer& w, const std::optional<int32_t>& v) {
        if (v) w.i64(*v);
        else w.null();
    }
};

struct RecordCodec {
    template <class T>
    static Parse<void> read(Reader& r, T& out) { return assign(T::deserialize(r), out); }
    template <class T>
    static void write(Writer& w, const T& v) { v.serialize(w); }
};

// Moves the elements of the full blocks and then of `tail` into one vector of the exact size.
template <class List>
void join_blocks(std::vector<List>& blocks, List& tail) {
    List all;
    all.reserve(blocks.size() * blocks.front().size() + tail.size());
    for (auto& block : blocks) std::move(block.begin(), block.end(), std::back_inserter(all));
    std::move(tail.begin(), tail.end(), std::back_inserter(all));
    tail = std::move(all);
}

// A JSON array whose elements are each read and written by the element codec. A long list is
// gathered in blocks of about 64 KiB and moved into place once: growing one buffer instead would
// move every large record again at each growth, into fresh memory each time.
template <class Element>
struct ListCodec {
    template <class T, class Allocator>
    static Parse<void> read(Reader& r, std::vector<T, Allocator>& out) {
        constexpr size_t kBlock = std::max<size_t>(1, 65536 / sizeof(T));
        auto kind = r.peek_kind();
        if (!kind) return std::unexpected(std::move(kind.error()));
        if (*kind != Kind::Array) return std::unexpected(r.invalid_type("a sequence"));
        if (auto begun = r.begin_array(); !begun) return begun;
        out.clear();
        std::vector<std::vector<T, Allocator>> blocks;
        bool first = true;
        for (;;) {
            auto more = r.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) break;
            if (out.size() == kBlock) {
                blocks.push_back(std::move(out));
                out = {};
                out.reserve(kBlock);
            }
            if (auto item = Element::read(r, out.emplace_back()); !item) return item;
        }
        if (!blocks.empty()) join_blocks(blocks, out);
        return r.end_array();
    }
    template <class T, class Allocator>
    static void write(Writer& w, const std::vector<T, Allocator>& items) {
        w.begin_array();
        for (const auto& item : items) Element::write(w, item);
        w.end_array();
    }
};

template <class Codec>
struct OptionalCodec {
    template <class T>
    static Parse<void> read(Reader& r, std::optional<T>& out) {
        auto null = r.consume_null();
        if (!null) return std::unexpected(std::move(null.error()));
        if (*null) {
            out.reset();
            return {};
        }
        return Codec::read(r, out.emplace());
    }
    template <class T>
    static void write(Writer& w, const std::optional<T>& v) {
        if (v) Codec::write(w, *v);
        else w.null();
    }
};

// Builds the field of member M with a codec for its exact type.
template <class Codec, auto M>
constexpr Field<record_of<M>> exact_field(std::string_view key, bool required) {
    using R = record_of<M>;
    using T = type_of<M>;
    Field<R> f;
    f.key = key;
    f.read = [](Reader& r, R& rec) { return Codec::read(r, rec.*M); };
    f.write = [](Writer& w, const R& rec) { Codec::write(w, rec.*M); };
    f.absent = [](const R& rec) {
        if constexpr (is_optional<T>) return !(rec.*M).has_value();
        else return false;
    };
    f.required = required;
    return f;
}

// As exact_field, with a std::optional member made optional around the codec.
template <class Codec, auto M>
constexpr Field<record_of<M>> field(std::string_view key, bool required_when_plain) {
    if constexpr (is_optional<type_of<M>>) return exact_field<OptionalCodec<Codec>, M>(key, false);
    else return exact_field<Codec, M>(key, required_when_plain);
}

}  // namespace detail

// std::string: required; std::optional<std::string>: optional.
template <auto M>
constexpr auto text(std::string_view key) { return detail::field<detail::TextCodec, M>(key, true); }
// int32_t: defaulted; std::optional<int32_t>: optional.
template <auto M>
constexpr auto i32(std::string_view key) { return detail::field<detail::I32Codec, M>(key, false); }
// A 64-bit number that is not an identifier (times). int64_t: required.
template <auto M>
constexpr auto i64(std::string_view key) { return detail::field<detail::I64Codec, M>(key, true); }
template <auto M>
constexpr auto f64(std::string_view key) { return detail::field<detail::F64Codec, M>(key, false); }
template <auto M>
constexpr auto f32(std::string_view key) { return detail::field<detail::F32Codec, M>(key, false); }
// bool: defaulted; std::optional<bool>: optional.
template <auto M>
constexpr auto flag(std::string_view key) { return detail::field<detail::FlagCodec, M>(key, false); }
// int64_t: required (number or string); std::optional<int64_t>: none when missing or unreadable.
template <auto M>
constexpr auto id(std::string_view key) {
    if constexpr (detail::is_optional<detail::type_of<M>>) return detail::exact_field<detail::OptIdCodec, M>(key, false);
    else return detail::exact_field<detail::IdCodec, M>(key, true);
}
// std::optional<int32_t> read by one of the integer-code readers.
template <auto M, CodeReader ReadCode>
constexpr auto code(std::string_view key) { return detail::exact_field<detail::CodeCodec<ReadCode>, M>(key, false); }
// std::optional<json::RawValue>: any value kept as its checked text; null gives none.
template <auto M>
constexpr auto raw(std::string_view key) { return detail::field<detail::RawCodec, M>(key, false); }
// json::RawList (required unless `defaulted`, the default being the empty list "[]") or
// std::optional<json::RawList>.
template <auto M>
constexpr auto raw_list(std::string_view key, bool defaulted = false) {
    return detail::field<detail::RawListCodec, M>(key, !defaulted);
}
// json::Value: a free-form member of a request body, built rather than read.
template <auto M>
constexpr auto tree(std::string_view key) { return detail::field<detail::TreeCodec, M>(key, false); }
// std::vector<Record>: defaulted to the empty list.
template <auto M>
constexpr auto list(std::string_view key) {
    return detail::field<detail::ListCodec<detail::RecordCodec>, M>(key, false);
}
// std::optional<Record>.
template <auto M>
constexpr auto nested(std::string_view key) { return detail::field<detail::RecordCodec, M>(key, false); }
// Request members: lists of integers (JSON numbers) or of texts.
template <auto M>
constexpr auto i64_list(std::string_view key) {
    return detail::field<detail::ListCodec<detail::I64Codec>, M>(key, false);
}
template <auto M>
constexpr auto text_list(std::string_view key) {
    return detail::field<detail::ListCodec<detail::TextCodec>, M>(key, false);
}

namespace detail {

// serde-style readers look for a record's end before they report a failure among its members, so
// a failure that has no position yet (see Reader::unpositioned) gets the one where that look stopped.
inline Error settle(Reader& r, Error error, Parse<void> (Reader::*look_for_end)()) {
    if (error.line != 0) return error;
    (void)(r.*look_for_end)();
    return r.fix_position(std::move(error));
}

// The field of `key`, looked for from `hint` on (keys mostly come in declaration order); or the
// field count for an unknown key.
template <class R>
size_t field_index(const RecordSpec<R>& spec, std::string_view key, size_t hint) {
    const size_t count = spec.fields.size();
    for (size_t k = 0; k < count; ++k) {
        size_t i = hint + k < count ? hint + k : hint + k - count;
        if (spec.fields[i].key == key) return i;
    }
    return count;
}

// The 64 bits of `seen` bound a record's size; the largest record has 22 fields.
template <class R>
Parse<void> read_members(Reader& r, const RecordSpec<R>& spec, R& record, uint64_t& seen) {
    bool first = true;
    size_t hint = 0;
    for (;;) {
        auto key = r.next_key(first);
        if (!key) return std::unexpected(std::move(key.error()));
        if (!*key) return {};
        size_t index = field_index(spec, **key, hint);
        if (index < spec.fields.size() && (seen & (uint64_t{1} << index))) {
            return std::unexpected(Reader::unpositioned(fmt::format("duplicate field `{}`", spec.fields[index].key)));
        }
        if (auto colon = r.colon(); !colon) return colon;
        if (index == spec.fields.size()) {
            if (auto skipped = r.skip_value(); !skipped) return skipped;
            continue;
        }
        seen |= uint64_t{1} << index;
        hint = index + 1;
        if (auto read = spec.fields[index].read(r, record); !read) return read;
    }
}

// The record is built inside the result, which is returned without a move.
template <class R>
Parse<R> read_object_form(Reader& r, const RecordSpec<R>& spec) {
    Parse<R> result(std::in_place);
    R& record = *result;
    uint64_t seen = 0;
    if (auto begun = r.begin_object(); !begun) return std::unexpected(std::move(begun.error()));
    if (auto members = read_members(r, spec, record, seen); !members) {
        return std::unexpected(settle(r, std::move(members.error()), &Reader::end_object));
    }
    if (auto ended = r.end_object(); !ended) return std::unexpected(std::move(ended.error()));
    for (size_t i = 0; i < spec.fields.size(); ++i) {
        if (spec.fields[i].required && !(seen & (uint64_t{1} << i))) {
            return std::unexpected(r.error_here(fmt::format("missing field `{}`", spec.fields[i].key)));
        }
    }
    return result;
}

template <class R>
Parse<R> read_array_form(Reader& r, const RecordSpec<R>& spec) {
    Parse<R> result(std::in_place);
    R& record = *result;
    if (auto begun = r.begin_array(); !begun) return std::unexpected(std::move(begun.error()));
    bool first = true;
    size_t given = 0;
    for (; given < spec.fields.size(); ++given) {
        auto more = r.next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) break;
        if (auto read = spec.fields[given].read(r, record); !read) {
            return std::unexpected(settle(r, std::move(read.error()), &Reader::end_array));
        }
    }
    auto ended = r.end_array();
    for (size_t i = given; i < spec.fields.size(); ++i) {
        if (spec.fields[i].in_array) {
            return std::unexpected(r.error_here(fmt::format("invalid length {}, expected {}", i, spec.array_text)));
        }
    }
    if (!ended) return std::unexpected(std::move(ended.error()));
    return result;
}

}  // namespace detail

// Reads one record, in object or array form, at the reader's position.
template <class R>
Parse<R> read_record(Reader& r, const RecordSpec<R>& spec) {
    auto kind = r.peek_kind();
    if (!kind) return std::unexpected(std::move(kind.error()));
    if (*kind == Kind::Object) return detail::read_object_form(r, spec);
    if (*kind == Kind::Array) return detail::read_array_form(r, spec);
    return std::unexpected(r.invalid_type(spec.type_text));
}

// Every key in declaration order; absent values as null.
template <class R>
void write_record(Writer& w, const R& record, const RecordSpec<R>& spec) {
    w.begin_object();
    for (const auto& field : spec.fields) {
        w.key(field.key);
        field.write(w, record);
    }
    w.end_object();
}

// A request body: compact, declaration order, absent optionals left out.
template <class R>
std::string request_body(const R& record, const RecordSpec<R>& spec) {
    Writer w(Writer::Style::Compact);
    w.begin_object();
    for (const auto& field : spec.fields) {
        if (field.omit_when_absent && field.absent(record)) continue;
        w.key(field.key);
        field.write(w, record);
    }
    w.end_object();
    return w.take();
}

// A JSON array of records, each read by T::deserialize.
template <class T>
Parse<std::vector<T>> read_list(Reader& r) {
    std::vector<T> items;
    if (auto read = detail::ListCodec<detail::RecordCodec>::read(r, items); !read) {
        return std::unexpected(std::move(read.error()));
    }
    return items;
}

// An element of a list of records or of pointers to records, as the record.
template <class Item>
const auto& record_in(const Item& item) {
    if constexpr (std::is_pointer_v<Item>) return *item;
    else return item;
}

// `items` holds records or pointers to records; each is written by its `serialize`.
template <class Range>
void write_list(Writer& w, const Range& items) {
    w.begin_array();
    for (const auto& item : items) record_in(item).serialize(w);
    w.end_array();
}

template <class Range>
std::string pretty_list(const Range& items) {
    Writer w(Writer::Style::Pretty);
    write_list(w, items);
    return w.take();
}

}  // namespace nuvracli::json
