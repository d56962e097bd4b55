/*
 * Covers how device and driver records read and write raw values, empty objects and wrong types.
 */
#include "api/device.h"

#include <gtest/gtest.h>

#include "api/record_testing.h"

namespace nuvracli {
namespace {

using record_testing::expect_outcomes;

TEST(DeviceItem, KeepsItsParamsAsRawJson) {
    // Raw params come back with keys sorted at every depth. Of duplicated keys the last one wins,
    // so {"a": 1, "a": 2} writes as {"a": 2}.
    expect_outcomes<DeviceItem>({
        {R"({"id": "3", "alias": "PLC", "driverName": "drv", "station": 1, "params": {"z": 1, "a": {"c": 2, "b": 3}}})",
         R"({"id": "3","alias": "PLC","driverName": "drv","station": 1,"params": {"a": {"b": 3,"c": 2},"z": 1}})"},
        {R"({"params": {"a": 1, "a": 2}})",
         R"({"id": null,"alias": null,"driverName": null,"station": null,"params": {"a": 2}})"},
        {"{}", R"({"id": null,"alias": null,"driverName": null,"station": null,"params": null})"},
        {R"({"station": "1"})", "invalid type: string \"1\", expected i32 at line 1 column 15"},
    });
}

TEST(DriverSpec, RegistersAreAnOptionalList) {
    // An empty list stays an empty list, while a missing one writes as null. A numeric id of 2 is
    // written back as the string "2".
    expect_outcomes<DriverSpec>({
        {"{}", R"({"id": null,"name": null,"desc": null,"regs": null})"},
        {R"({"regs": []})", R"({"id": null,"name": null,"desc": null,"regs": []})"},
        {R"({"id": 2, "name": "M", "desc": "d", "regs": [{"b": 1, "a": 0}, "r"]})",
         R"({"id": "2","name": "M","desc": "d","regs": [{"a": 0,"b": 1},"r"]})"},
        {R"({"regs": {}})", "invalid type: map, expected a sequence at line 1 column 9"},
    });
}

}  // namespace
}  // namespace nuvracli
