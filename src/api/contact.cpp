#include "api/contact.h"

#include "json/record.h"

namespace nuvracli {

namespace {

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

constexpr json::Field<ContactListResponse> kContactListResponseFields[] = {
    json::text<&ContactListResponse::total_count>("totalCount"),
    json::list<&ContactListResponse::items>("items"),
};
constexpr json::RecordSpec<ContactListResponse> kContactListResponseSpec{"struct ContactListResponse", "",
                                                                         kContactListResponseFields};

}  // namespace

json::Parse<Contact> Contact::deserialize(json::Reader& r) { return json::read_record(r, kContactSpec); }
void Contact::serialize(json::Writer& w) const { json::write_record(w, *this, kContactSpec); }

json::Parse<ContactListResponse> ContactListResponse::deserialize(json::Reader& r) {
    return json::read_record(r, kContactListResponseSpec);
}

}  // namespace nuvracli
