// The platform's alarm contact records: one contact and the page of contacts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "json/record_list.h"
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
    json::RecordList<Contact> items;

    static json::Parse<ContactListResponse> deserialize(json::Reader& r);
};

// --- requests ---

// The body of a new contact; a contact is always added enabled.
struct AddContactRequest {
    std::string name;
    std::optional<std::string> email;
    std::optional<std::string> cellphone;
    bool enabled = true;
    int32_t notice_type = 0;
    std::optional<std::string> memo;

    // Compact JSON, members in declaration order, absent ones left out.
    std::string body() const;
};

// One page of at most 100 contacts from the first on; later pages are never asked for.
inline constexpr std::string_view kContactsPath = "/api/v2/contacts";
std::string contact_list_body();

// GET and DELETE of one contact.
std::string contact_path(int64_t uid);

// PUT adds a contact, POST updates one.
inline constexpr std::string_view kContactPath = "/api/v2/contact";

// The fields of one contact to change: the uid and only the given texts, never null.
struct ContactUpdate {
    int64_t uid = 0;
    std::optional<std::string> name;
    std::optional<std::string> email;
    std::optional<std::string> cellphone;

    std::string body() const;
};

}  // namespace nuvracli
