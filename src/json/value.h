// A free-form JSON value: objects keep their keys in ascending byte order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace nuvracli::json {

class Value;
using Array = std::vector<Value>;
// A repeated key keeps its last value.
using Object = std::map<std::string, Value>;

class Value {
public:
    // Numbers keep integer form when they fit in 64 bits (negative as int64, others as uint64);
    // "-0" and every number with a fraction or an exponent are doubles, correctly rounded.
    using Storage = std::variant<std::nullptr_t, bool, int64_t, uint64_t, double, std::string, Array, Object>;

    Value() : storage_(nullptr) {}
    Value(std::nullptr_t) : storage_(nullptr) {}
    Value(bool b) : storage_(b) {}
    Value(int v) : storage_(int64_t{v}) {}
    Value(int64_t v) : storage_(v) {}
    Value(uint64_t v) : storage_(v) {}
    Value(double v) : storage_(v) {}
    Value(const char* s) : storage_(std::string(s)) {}
    Value(std::string s) : storage_(std::move(s)) {}
    Value(Array a) : storage_(std::move(a)) {}
    Value(Object o) : storage_(std::move(o)) {}

    const Storage& storage() const { return storage_; }
    Storage& storage() { return storage_; }

    template <class T>
    bool is() const { return std::holds_alternative<T>(storage_); }
    template <class T>
    const T& as() const { return std::get<T>(storage_); }
    template <class T>
    T& as() { return std::get<T>(storage_); }

    bool is_null() const { return is<std::nullptr_t>(); }

    friend bool operator==(const Value&, const Value&) = default;

private:
    Storage storage_;
};

}  // namespace nuvracli::json
