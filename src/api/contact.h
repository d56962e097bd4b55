// The platform's alarm contact records: one contact and the page of contacts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"

namespace nuvracli {

// One alarm contact of the account.
struct Contact {
    std::optional<int64_t> uid;
    std::optional<std::string> name;
    std::optional<std::string> email;
    std::optional<std::string> cellphone;
    std::optional<bool> enabled;
    std::optional<int32_t> notice_type;  // 0 none, 1 SMS, 2 voice, 3 both
    std::optional<std::string> memo;

    static json::Parse<Contact> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// The platform's page of contacts; only its items are printed.
struct ContactListResponse {
    std::optional<std::string> total_count;
    std::vector<Contact> items;

    static json::Parse<ContactListResponse> deserialize(json::Reader& r);
};

}  // namespace nuvracli
