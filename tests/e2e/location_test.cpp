// The location command against the fake platform: the identifiers it sends, the position it
// chooses to show, and how each kind of failure is reported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/platform_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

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

const std::vector<PlatformCase> kLocationCases = {
    {"TableOfChosenPositions", {"location", "101, 102,,abc,-5"},
     Exchange{"POST", kLocation, R"({"ids":[101,102,-5]})", Reply::json(kLocations)}, kLocationsTable, "", 0},
    {"JsonKeepsTheNineMembers", {"location", "101,104", "--json"},
     Exchange{"POST", kLocation, R"({"ids":[101,104]})",
              Reply::json(R"([{"useAddress":"北京 海淀","boxId":101,"boxNo":"SN101","longitude":10.5,)"
                          R"("latitude":20.25,"locationFetchType":1,"useLongitude":116.4,"useLatitude":39.9},)"
                          R"({"boxId":104}])")},
     kLocationsJson, "", 0},
    {"NoUsableIdSendsAnEmptyList", {"location", ","},
     Exchange{"POST", kLocation, R"({"ids":[]})", Reply::json("[]")}, "(empty)\n", "", 0},
    {"DuplicatesKeptEmptyJson", {"--json", "location", "3,3"},
     Exchange{"POST", kLocation, R"({"ids":[3,3]})", Reply::json("[]")}, "[]\n", "", 0},
    {"ObjectInsteadOfArray", {"location", "1"},
     Exchange{"POST", kLocation, R"({"ids":[1]})", Reply::json(R"({"boxId":1})")}, "",
     "Error: Failed to parse location response\n  Cause: error decoding response body\n"
     "  Cause: invalid type: map, expected a sequence at line 1 column 0\n",
     1},
    {"BodyBrokenOffInChinese", {"location", "1"},
     Exchange{"POST", kLocation, R"({"ids":[1]})", Reply{.body = R"([{"boxId":1},{"boxId":2}])", .cut_body_at = 5}},
     "", "错误: 解析位置信息响应失败\n  原因: error reading a body from connection\n"
     "  原因: transfer closed with 20 bytes remaining to read\n",
     1, kChinese},
    {"NotFound", {"location", "1"},
     Exchange{"POST", kLocation, R"({"ids":[1]})", Reply::json("no boxes", 404)}, "",
     "Error: Failed to get Nuvra locations\n  Cause: Resource not found: no boxes\n", 1},
};

class LocationCase : public PlatformCaseTest {};

TEST_P(LocationCase, SendsItsRequestAndPrintsItsResult) { expect_case(); }

INSTANTIATE_TEST_SUITE_P(Cases, LocationCase, testing::ValuesIn(kLocationCases), platform_case_name);

}  // namespace
}  // namespace nuvracli::e2e
