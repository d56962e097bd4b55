// The device commands against the fake platform: devices, drivers and register descriptions.
#include <vector>

#include "e2e/family_case.h"

namespace nuvracli::e2e {
namespace {

using fake::Reply;

// A table of device command cases, each run as one parameter of a FamilyCommandTest against the
// fake platform. The cases cover device lists of a box, driver lists of a box type, and the
// register description of a device. Each case gives the request the platform must see, its reply,
// and the expected output or error with the exit status.
class DeviceCommand : public FamilyCommandTest {};

// GetParam yields one FamilyCase from kDeviceCases per test instance.
TEST_P(DeviceCommand, SendsItsRequestAndPrintsItsAnswer) { run_case(GetParam()); }

// The keys z and a arrive unsorted, and a holds a nested array.
constexpr const char* kRegisters = R"({"z":1,"a":[true,"s",null]})";
// The pretty form sorts a before z and puts each array element on its own line. Both register
// modes expect exactly this text.
constexpr const char* kRegistersPretty = "{\n  \"a\": [\n    true,\n    \"s\",\n    null\n  ],\n  \"z\": 1\n}\n";

// id reads from a number or a string, and the JSON listing shows it as the string "1". station
// must be an integer, so "1" fails at column 15. drivers uses box type 0 when none is given, and
// that 0 also appears in its error. The negative device ID follows --, so it is taken as a value
// rather than an option and reaches the path as -4. A 502 with an x-nuvra-code header reports that
// code.
const std::vector<FamilyCase> kDeviceCases = {
    {.name = "ListTable",
     .args = {"device", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/device",
     .reply = Reply::json(R"([{"id":1,"alias":"PLC","driverName":"Modbus","station":1,"params":{"b":1}},)"
                          R"({"id":"2","alias":"温控"}])"),
     .out = "+----+-------+--------+---------+\n"
            "| ID | Alias | Driver | Station |\n"
            "+----+-------+--------+---------+\n"
            "| 1  | PLC   | Modbus | 1       |\n"
            "+----+-------+--------+---------+\n"
            "| 2  | 温控  | -      | -       |\n"
            "+----+-------+--------+---------+\n"},
    {.name = "ListJson",
     .args = {"--json", "device", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/device",
     .reply = Reply::json(R"([{"id":1,"params":{"b":1,"a":2}}])"),
     .out = "[\n  {\n    \"id\": \"1\",\n    \"alias\": null,\n    \"driverName\": null,\n    \"station\": null,\n"
            "    \"params\": {\n      \"a\": 2,\n      \"b\": 1\n    }\n  }\n]\n"},
    {.name = "ListEmptyText",
     .args = {"device", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/device",
     .reply = Reply::json("[]"),
     .out = "(empty)\n"},
    {.name = "ListEmptyJson",
     .args = {"device", "list", "7", "--json"},
     .method = "GET",
     .target = "/api/v2/box/7/device",
     .reply = Reply::json("[]"),
     .out = "[]\n"},
    {.name = "ListWrongFieldType",
     .args = {"device", "list", "7"},
     .method = "GET",
     .target = "/api/v2/box/7/device",
     .reply = Reply::json(R"([{"station":"1"}])"),
     .err = "Error: Failed to parse device list response\n"
            "  Cause: error decoding response body\n"
            "  Cause: invalid type: string \"1\", expected i32 at line 1 column 15\n",
     .status = 1},

    // drivers: box type 0 unless given.
    {.name = "DriversOfDefaultBoxType",
     .args = {"device", "drivers"},
     .method = "GET",
     .target = "/api/device/spec/0",
     .reply = Reply::json(R"([{"id":3,"name":"Modbus RTU","desc":"serial","regs":[{"r":1}]}])"),
     .out = "+----+------------+-------------+\n"
            "| ID | Name       | Description |\n"
            "+----+------------+-------------+\n"
            "| 3  | Modbus RTU | serial      |\n"
            "+----+------------+-------------+\n"},
    {.name = "DriversFailureNamesDefaultBoxType",
     .args = {"device", "drivers"},
     .method = "GET",
     .target = "/api/device/spec/0",
     .reply = Reply{.status = 502, .headers = {{"x-nuvra-code", "E1"}}, .body = "x"},
     .err = "Error: Failed to get driver list(BoxType: 0)\n  Cause: API error (code: E1): x\n",
     .status = 1},
    {.name = "DriversJson",
     .args = {"--json", "device", "drivers", "2"},
     .method = "GET",
     .target = "/api/device/spec/2",
     .reply = Reply::json(R"([{"regs":[]},{}])"),
     .out = "[\n  {\n    \"id\": null,\n    \"name\": null,\n    \"desc\": null,\n    \"regs\": []\n  },\n"
            "  {\n    \"id\": null,\n    \"name\": null,\n    \"desc\": null,\n    \"regs\": null\n  }\n]\n"},

    // registers: any JSON, pretty and with sorted keys, the same in both modes.
    {.name = "RegistersObject",
     .args = {"device", "registers", "9"},
     .method = "GET",
     .target = "/api/device/9/spec",
     .reply = Reply::json(kRegisters),
     .out = kRegistersPretty},
    {.name = "RegistersObjectJson",
     .args = {"--json", "device", "registers", "9"},
     .method = "GET",
     .target = "/api/device/9/spec",
     .reply = Reply::json(kRegisters),
     .out = kRegistersPretty},
    {.name = "RegistersStringOfNegativeDevice",
     .args = {"device", "registers", "--", "-4"},
     .method = "GET",
     .target = "/api/device/-4/spec",
     .reply = Reply::json(R"("none")"),
     .out = "\"none\"\n"},
    {.name = "RegistersEmptyAnswer",
     .args = {"device", "registers", "9"},
     .method = "GET",
     .target = "/api/device/9/spec",
     .reply = Reply::empty(),
     .err = "Error: Failed to parse registers response\n"
            "  Cause: error decoding response body\n"
            "  Cause: EOF while parsing a value at line 1 column 0\n",
     .status = 1},
    {.name = "RegistersUnauthorizedChinese",
     .args = {"device", "registers", "9"},
     .method = "GET",
     .target = "/api/device/9/spec",
     .reply = Reply::json("{}", 401),
     .err = "错误: 获取寄存器信息(DeviceID: 9) 失败\n  原因: 认证失败，请重新登录 (nuvracli auth login)\n",
     .status = 1,
     .lang = kChinese},
};

// family_case_name gives each instance its test name.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceCommand, testing::ValuesIn(kDeviceCases), family_case_name);

}  // namespace
}  // namespace nuvracli::e2e
