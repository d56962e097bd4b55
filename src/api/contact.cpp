/*
 * Binds the contact records of contact.h to JSON through field tables. Each table gives every
 * member's JSON key and kind, and read_record, write_record and request_body walk it. The list and
 * update bodies are not fixed records, so they are built as key/value maps with sorted keys, and
 * the paths that take a uid are formatted here.
 */
#include "api/contact.h"

#include <fmt/format.h>

#include "api/client.h"
#include "json/record.h"

namespace nuvracli {

namespace {

// Table order is the key order when writing and the member order when a JSON array is read by
// position. uid is a json::id: a number read into it is written back as a string, as contact_test
// shows.
constexpr json::Field<Contact> kContactFields[] = {
    json::id<&Contact::uid>("uid"),
    json::text<&Contact::name>("name"),
    json::text<&Contact::email>("email"),
    json::text<&Contact::cellphone>("cellphone"),
    json::flag<&Contact::enabled>("enabled"),
    json::i32<&Contact::notice_type>("noticeType"),
    json::text<&Contact::memo>("memo"),
};
constexpr json::RecordSpec<Contact> kContactSpec{"struct Contact", "", kContactFields};

// totalCount is a text field, so a numeric total fails the read. items must be an array, and null
// fails as well.
constexpr json::Field<ContactListResponse> kContactListResponseFields[] = {
    json::text<&ContactListResponse::total_count>("totalCount"),
    json::list<&ContactListResponse::items>("items"),
};
constexpr json::RecordSpec<ContactListResponse> kContactListResponseSpec{"struct ContactListResponse", "",
                                                                         kContactListResponseFields};

constexpr json::Field<AddContactRequest> kAddContactRequestFields[] = {
    json::text<&AddContactRequest::name>("name"),
    json::text<&AddContactRequest::email>("email"),
    json::text<&AddContactRequest::cellphone>("cellphone"),
    json::flag<&AddContactRequest::enabled>("enabled"),
    json::i32<&AddContactRequest::notice_type>("noticeType"),
    json::text<&AddContactRequest::memo>("memo"),
};
constexpr json::RecordSpec<AddContactRequest> kAddContactRequestSpec{"struct AddContactRequest", "",
                                                                     kAddContactRequestFields};

}  // namespace

json::Parse<Contact> Contact::deserialize(json::Reader& r) { return json::read_record(r, kContactSpec); }
void Contact::serialize(json::Writer& w) const { json::write_record(w, *this, kContactSpec); }

json::Parse<ContactListResponse> ContactListResponse::deserialize(json::Reader& r) {
    return json::read_record(r, kContactListResponseSpec);
}

std::string AddContactRequest::body() const { return json::request_body(*this, kAddContactRequestSpec); }

// Keys go out sorted whatever their order here. enabled is sent as null, and skipCount 0 with
// maxResultCount 100 asks for the first 100 contacts.
std::string contact_list_body() {
    return json_body(json::Object{{"enabled", nullptr},
                                  {"excludeAlarmIds", json::Array{}},
                                  {"maxResultCount", 100},
                                  {"phoneFormat", "raw"},
                                  {"skipCount", 0}});
}

std::string contact_path(int64_t uid) { return fmt::format("/api/v2/contact/{}", uid); }

// A key/value map: the keys go out sorted.
std::string ContactUpdate::body() const {
    // uid is always written. Each text goes in only when it was given, so a field not given is
    // left out of the body instead of being sent as null.
    json::Object fields{{"uid", uid}};
    if (name) fields.emplace("name", *name);
    if (email) fields.emplace("email", *email);
    if (cellphone) fields.emplace("cellphone", *cellphone);
    return json_body(fields);
}

}  // namespace nuvracli
