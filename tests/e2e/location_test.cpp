// The location command against the fake platform: the identifiers it sends, the position it
// chooses to show, and how each kind of failure is reported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// The single target every location case expects, always by POST with the box ids in a JSON body,
// whatever ids the command line holds.
constexpr const char* kLocation = "/api/client/v2/box/location";

// 101 uses its set position; 102 its reported one, although it has a set one; 103 uses a set
// position without a longitude or an address; 104 reports nothing.
constexpr const char* kLocations = R"([
  {"boxId": 101, "boxNo": "SN101", "longitude": 10.5, "latitude": 20.25, "locationFetchType": 1,
   "useLongitude": 116.4, "useLatitude": 39.9, "useAddress": "北京 海淀"},
  {"boxId": "102", "boxNo": "SN102", "longitude": 121.0, "latitude": 31.2, "locationFetchType": 2,
   "useLongitude": 1, "useLatitude": 2, "useAddress": "not shown"},
  {"boxId": 103, "boxNo": "SN103", "longitude": 7, "latitude": 8, "locationFetchType": 1, "useLatitude": 5},
  {"boxId": 104}
])";

// The table printed for kLocations: 101 shows 116.4, 39.9 and its address; 102 shows 121.0 printed
// as 121 and 31.2, with - for the address it was given; 103 shows - for longitude and 5 for
// latitude, not its reported 7 and 8; 104 shows - in every column. The boxId "102", received as a
// string, prints just like the numeric ids.
constexpr const char* kLocationsTable =
    "+-------+-------+-----------+----------+-----------+\n"
    "| BoxID | BoxNo | Longitude | Latitude | Address   |\n"
    "+-------+-------+-----------+----------+-----------+\n"
    "| 101   | SN101 | 116.4     | 39.9     | 北京 海淀 |\n"
    "+-------+-------+-----------+----------+-----------+\n"
    "| 102   | SN102 | 121       | 31.2     | -         |\n"
    "+-------+-------+-----------+----------+-----------+\n"
    "| 103   | SN103 | -         | 5        | -         |\n"
    "+-------+-------+-----------+----------+-----------+\n"
    "| 104   | -     | -         | -        | -         |\n"
    "+-------+-------+-----------+----------+-----------+\n";

// The records as received, with no chosen position added.
constexpr const char* kLocationsJson = R"([
  {
    "boxId": "101",
    "boxNo": "SN101",
    "longitude": 10.5,
    "latitude": 20.25,
    "radius": null,
    "locationFetchType": 1,
    "useLongitude": 116.4,
    "useLatitude": 39.9,
    "useAddress": "北京 海淀"
  },
  {
    "boxId": "104",
    "boxNo": null,
    "longitude": null,
    "latitude": null,
    "radius": null,
    "locationFetchType": null,
    "useLongitude": null,
    "useLatitude": null,
    "useAddress": null
  }
]
)";

// Worked examples of the ids argument: "101, 102,,abc,-5" sends [101,102,-5], with the space
// trimmed, the empty field and abc dropped and the negative kept; "," sends []; "3,3" keeps the
// duplicate. With --json the members come out in one fixed order whatever order the reply used,
// with radius added as null and boxId as a string. A reply that is an object instead of an array,
// a body cut off after 5 bytes, and a 404 each end with status 1 and an error naming the failed
// step and its causes.
const std::vector<FamilyCase> kLocationCases = {
    {.name = "TableOfChosenPositions",
     .args = {"location", "101, 102,,abc,-5"},
     .method = "POST",
     .target = kLocation,
     .reply = Reply::json(kLocations),
     .body = R"({"ids":[101,102,-5]})",
     .out = kLocationsTable},
    {.name = "JsonKeepsTheNineMembers",
     .args = {"location", "101,104", "--json"},
     .method = "POST",
     .target = kLocation,
     .reply = Reply::json(R"([{"useAddress":"北京 海淀","boxId":101,"boxNo":"SN101","longitude":10.5,)"
                          R"("latitude":20.25,"locationFetchType":1,"useLongitude":116.4,"useLatitude":39.9},)"
                          R"({"boxId":104}])"),
     .body = R"({"ids":[101,104]})",
     .out = kLocationsJson},
    {.name = "NoUsableIdSendsAnEmptyList",
     .args = {"location", ","},
     .method = "POST",
     .target = kLocation,
     .reply = Reply::json("[]"),
     .body = R"({"ids":[]})",
     .out = "(empty)\n"},
    {.name = "DuplicatesKeptEmptyJson",
     .args = {"--json", "location", "3,3"},
     .method = "POST",
     .target = kLocation,
     .reply = Reply::json("[]"),
     .body = R"({"ids":[3,3]})",
     .out = "[]\n"},
    {.name = "ObjectInsteadOfArray",
     .args = {"location", "1"},
     .method = "POST",
     .target = kLocation,
     .reply = Reply::json(R"({"boxId":1})"),
     .body = R"({"ids":[1]})",
     .err = "Error: Failed to parse location response\n  Cause: error decoding response body\n"
            "  Cause: invalid type: map, expected a sequence at line 1 column 0\n",
     .status = 1},
    {.name = "BodyBrokenOffInChinese",
     .args = {"location", "1"},
     .method = "POST",
     .target = kLocation,
     .reply = Reply{.body = R"([{"boxId":1},{"boxId":2}])", .cut_body_at = 5},
     .body = R"({"ids":[1]})",
     .err = "错误: 解析位置信息响应失败\n  原因: error reading a body from connection\n"
            "  原因: {cut}\n",
     .status = 1,
     .lang = kChinese},
    {.name = "NotFound",
     .args = {"location", "1"},
     .method = "POST",
     .target = kLocation,
     .reply = Reply::json("no boxes", 404),
     .body = R"({"ids":[1]})",
     .err = "Error: Failed to get Nuvra locations\n  Cause: Resource not found: no boxes\n",
     .status = 1},
};

// Adds nothing to FamilyCommandTest; it gives the location cases a suite name of their own.
class LocationCase : public FamilyCommandTest {};

// One body for every case: the whole FamilyCase goes to run_case.
TEST_P(LocationCase, SendsItsRequestAndPrintsItsResult) { run_case(GetParam()); }

// One test per kLocationCases entry, each named by family_case_name under the Cases prefix.
INSTANTIATE_TEST_SUITE_P(Cases, LocationCase, testing::ValuesIn(kLocationCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
