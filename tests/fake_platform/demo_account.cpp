/*
 * Builds the demo account's answers as JSON text from constant tables of boxes, groups, points,
 * alarms, contacts, devices and control groups, and registers them on a FakePlatform. Most routes
 * get a fixed Reply that is computed once, when it is registered. The monitoring-value and history
 * routes get responders instead, which parse the request body with RequestBody and shape the
 * answer from the IDs, names and time range asked for. program_demo_account adds the login, then
 * the account-wide routes, then each box's routes, keyed by the box's ID or box number.
 */
#include "fake_platform/demo_account.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "json/reader.h"
#include "json/value.h"

namespace nuvracli::fake {
namespace {

// Fields feed box_reg, box_info, locations and dmon_value. group_id must equal a DemoGroup id, or
// the box is left out of grouped_boxes.
struct DemoBox {
    std::int64_t id;
    std::string_view alias;
    std::string_view box_no;
    int box_type;
    int conn_state;  // 1 online, 2 timed out, 3 offline
    int net;         // 1 Ethernet, 4 WiFi, 5 4G
    std::string_view group_id;
    int alarm_count;
    bool favorite;
    std::string_view ip;
    double longitude;
    double latitude;
};

// Box IDs also seed point and group IDs, so box 101's points are 10101 to 10105.
constexpr std::array kBoxes{
    DemoBox{101, "Boiler Room", "NV1001A", 2, 1, 1, "11", 2, true, "10.20.0.11", 121.4737, 31.2304},
    DemoBox{102, "Pump Station", "NV1002B", 5, 3, 5, "11", 0, false, "10.64.3.7", 121.5011, 31.2417},
    DemoBox{103, "冷库 A", "NV1003C", 7, 1, 4, "12", 1, false, "192.168.8.20", 120.1551, 30.2741},
    DemoBox{104, "Loading Dock", "NV1004D", 7, 2, 1, "12", 0, false, "192.168.8.21", 120.1563, 30.2752},
};

// node is a dotted path and parent the enclosing group's id ("0" at the top); only
// groups_without_boxes sends parent.
struct DemoGroup {
    std::string_view id;
    std::string_view name;
    std::string_view node;
    std::string_view parent;
};

// Group 13 holds no box, so grouped_boxes lists it with an empty boxRegs array.
constexpr std::array kGroups{
    DemoGroup{"11", "North Plant", "0.11", "0"},
    DemoGroup{"12", "South Warehouse", "0.12", "0"},
    DemoGroup{"13", "Lab", "0.11.13", "11"},
};

// The monitoring points every box has; ids are made unique per box.
struct DemoPoint {
    // Runs 1 to 5 in table order; point_of_id depends on kPoints[n - 1] having number n.
    int number;
    std::string_view name;
    // Indexes kDmonGroupNames, so it must stay 1 or 2.
    int group;  // 1 Temperatures, 2 Controls
    int data_type;
    int privilege;  // 4 read only, 6 read and write
    std::string_view unit;
    // Inserted unquoted by dmon_value, so a text value carries its own quotes, as point 5 does.
    std::string_view value;  // JSON text
};

constexpr std::array kPoints{
    DemoPoint{1, "Supply Temp", 1, 16, 4, "°C", "68.5"},
    DemoPoint{2, "Return Temp", 1, 16, 4, "°C", "54.2"},
    DemoPoint{3, "Pump Enable", 2, 0, 6, "", "1"},
    DemoPoint{4, "Setpoint", 2, 16, 6, "°C", "70"},
    DemoPoint{5, "Site Label", 2, 30, 6, "", R"("Hall 2")"},
};

// Index 0 is left empty so that a point's group number indexes its name directly.
constexpr std::array<std::string_view, 3> kDmonGroupNames{"", "Temperatures", "Controls"};

// carrier and isCellular both follow net == 5, so only box 102 gets a carrier name; fmt prints
// favorite as true or false.
std::string box_reg(const DemoBox& box) {
    return fmt::format(
        R"({{"id":{},"alias":"{}","boxNo":"{}","boxType":{},"connState":{},"net":{},"carrier":{},"boxnet":1,)"
        R"("alarmCount":{},"disabled":false,"mode":0,"powerLost":false,"favorite":{},"shared":false,"given":false,)"
        R"("owned":true,"isCellular":{},"has_expired":false}})",
        box.id, box.alias, box.box_no, box.box_type, box.conn_state, box.net,
        box.net == 5 ? R"("CarrierOne")" : "null", box.alarm_count, box.favorite, box.net == 5);
}

// Keeps kGroups order, and kBoxes order within each group, matching boxes to groups by group_id.
std::string grouped_boxes() {
    std::vector<std::string> groups;
    for (const auto& group : kGroups) {
        std::vector<std::string> regs;
        for (const auto& box : kBoxes) {
            if (box.group_id == group.id) regs.push_back(box_reg(box));
        }
        groups.push_back(fmt::format(R"({{"id":"{}","name":"{}","node":"{}","boxRegs":[{}]}})", group.id, group.name,
                                     group.node, fmt::join(regs, ",")));
    }
    return fmt::format("[{}]", fmt::join(groups, ","));
}

// The same groups as a flat list with pid and without their boxes.
std::string groups_without_boxes() {
    std::vector<std::string> groups;
    for (const auto& group : kGroups) {
        groups.push_back(fmt::format(R"({{"id":"{}","name":"{}","node":"{}","pid":"{}"}})", group.id, group.name,
                                     group.node, group.parent));
    }
    return fmt::format("[{}]", fmt::join(groups, ","));
}

// Only boxId and ip vary. boxId is quoted here, while box_reg sends id as a number.
std::string box_info(const DemoBox& box) {
    return fmt::format(
        R"({{"boxId":"{}","ip":"{}","dns":"10.20.0.1","refreshTime":60,"firmwareVersion":"3.2.7",)"
        R"("subnetMask":"255.255.255.0","gateway":"10.20.0.1","primaryDns":"10.20.0.1","secondaryDns":"9.9.9.9"}})",
        box.id, box.ip);
}

std::string locations() {
    std::vector<std::string> entries;
    for (const auto& box : kBoxes) {
        const bool chosen = box.id % 2 == 1;  // every other box has a position picked on the map
        // Odd IDs (101, 103) get locationFetchType 1 and an address made from the ID less 100;
        // even IDs get 2 and null. The use coordinates are the box's own moved by +0.0012 and
        // -0.0008.
        entries.push_back(fmt::format(
            R"({{"boxId":{},"boxNo":"{}","longitude":{:.4f},"latitude":{:.4f},"radius":50,"locationFetchType":{},)"
            R"("useLongitude":{:.4f},"useLatitude":{:.4f},"useAddress":{}}})",
            box.id, box.box_no, box.longitude, box.latitude, chosen ? 1 : 2, box.longitude + 0.0012,
            box.latitude - 0.0008, chosen ? fmt::format(R"("{} Harbour Road")", box.id - 100) : "null"));
    }
    return fmt::format("[{}]", fmt::join(entries, ","));
}

// Box 103 with point 4 gives 10304, and its groups are 1031 and 1032. For these boxes, point IDs
// (five digits) and group IDs (four digits) never meet.
std::int64_t point_id(const DemoBox& box, const DemoPoint& point) { return box.id * 100 + point.number; }
std::int64_t dmon_group_id(const DemoBox& box, int group) { return box.id * 10 + group; }

// addr is 100 plus the point number (101 to 105), and both the P tag and sort use the number
// itself.
std::string dmon_item(const DemoBox& box, const DemoPoint& point) {
    return fmt::format(
        R"({{"id":"{}","name":"{}","grpId":"{}","grpName":"{}","devAlias":"Main PLC","station":1,"dataType":{},)"
        R"("privilege":{},"unit":"{}","memo":null,"intDigits":3,"fracDigits":1,"trafficSaving":false,)"
        R"("deadValue":0.1,"encoding":0,"charCount":null,"regId":4,"regName":"D","addr":{},"subAddr":null,)"
        R"("tagName":"P{}","sort":{}}})",
        point_id(box, point), point.name, dmon_group_id(box, point.group), kDmonGroupNames[point.group],
        point.data_type, point.privilege, point.unit, 100 + point.number, point.number, point.number);
}

// Group 1 then group 2, each holding its points in table order: points 1 and 2 under the first, 3
// to 5 under the second.
std::string dmon_grouped(const DemoBox& box) {
    std::vector<std::string> groups;
    for (int group : {1, 2}) {
        std::vector<std::string> items;
        for (const auto& point : kPoints) {
            if (point.group == group) items.push_back(dmon_item(box, point));
        }
        groups.push_back(fmt::format(R"({{"id":"{}","name":"{}","items":[{}]}})", dmon_group_id(box, group),
                                     kDmonGroupNames[group], fmt::join(items, ",")));
    }
    return fmt::format("[{}]", fmt::join(groups, ","));
}

// The same two IDs and names as dmon_grouped, without items.
std::string dmon_groups(const DemoBox& box) {
    return fmt::format(R"([{{"id":"{}","name":"{}"}},{{"id":"{}","name":"{}"}}])", dmon_group_id(box, 1),
                       kDmonGroupNames[1], dmon_group_id(box, 2), kDmonGroupNames[2]);
}

// The members of a request body that the answers depend on, read with the program's own reader:
// the demo only ever sees bodies that the program wrote.
class RequestBody {
public:
    // Text that fails to parse, or that parses to anything but an object, leaves members_ empty,
    // so every lookup then finds nothing.
    explicit RequestBody(std::string_view body) {
        auto value = json::parse(body);
        if (value && value->is<json::Object>()) members_ = std::move(value->as<json::Object>());
    }

    // A missing key and a non-integer value both give nullopt.
    std::optional<std::int64_t> integer(const std::string& key) const {
        const json::Value* value = member(key);
        return value == nullptr ? std::nullopt : integer_of(*value);
    }

    // The integers, or the texts, of the array under `key`; none when it is absent.
    std::vector<std::int64_t> integers(const std::string& key) const {
        std::vector<std::int64_t> values;
        // Elements that are not integers are skipped silently.
        for (const json::Value& element : elements(key)) {
            if (auto value = integer_of(element)) values.push_back(*value);
        }
        return values;
    }
    std::vector<std::string> texts(const std::string& key) const {
        std::vector<std::string> values;
        for (const json::Value& element : elements(key)) {
            if (element.is<std::string>()) values.push_back(element.as<std::string>());
        }
        return values;
    }

private:
    // The reader keeps a non-negative integer unsigned.
    static std::optional<std::int64_t> integer_of(const json::Value& value) {
        if (value.is<std::int64_t>()) return value.as<std::int64_t>();
        // Under C++20 the conversion is modular, so a value above the int64 maximum comes out
        // negative.
        if (value.is<std::uint64_t>()) return static_cast<std::int64_t>(value.as<std::uint64_t>());
        return std::nullopt;
    }

    const json::Value* member(const std::string& key) const {
        auto found = members_.find(key);
        return found == members_.end() ? nullptr : &found->second;
    }

    // A missing key, or a member that is not an array, gives the static empty array, so callers
    // iterate without checks. Being static, it keeps the returned reference valid.
    const json::Array& elements(const std::string& key) const {
        static const json::Array none;
        const json::Value* array = member(key);
        return array != nullptr && array->is<json::Array>() ? array->as<json::Array>() : none;
    }

    json::Object members_;
};

// Any ID names one of the demo points, which repeat along the IDs: 1 and 10101 are both the first
// (a box's own points are box ID × 100 + 1 to 5).
const DemoPoint& point_of_id(std::int64_t id) {
    const auto count = static_cast<std::int64_t>(kPoints.size());
    // The double modulo keeps the index in 0 to 4 for zero and negative IDs too. For example,
    // 10101 gives 10100 % 5 = 0, the first point; 0 gives (-1 % 5 + 5) % 5 = 4, the fifth; -3
    // gives (-4 + 5) % 5 = 1, the second.
    return kPoints[static_cast<std::size_t>(((id - 1) % count + count) % count)];
}

// An offline box answers with the last known state: no value, status 2 (timeout).
std::string dmon_value(const DemoBox& box, std::int64_t id, const DemoPoint& point) {
    // Only conn_state 1 counts as online; a timed-out box answers like an offline one.
    const bool online = box.conn_state == 1;
    return fmt::format(
        R"({{"id":"{}","name":"{}","value":{},"status":{},"timestamp":"2024-05-01 10:15:00","dataType":{},)"
        R"("boxNo":"{}","connState":{}}})",
        id, point.name, online ? point.value : "null", online ? 0 : 2, point.data_type, box.box_no, box.conn_state);
}

// The points asked for by ID, in the order asked, then those asked for by name; a name that the
// box lacks is left out.
Reply dmon_values(const DemoBox& box, const RecordedRequest& request) {
    std::vector<std::string> values;
    const RequestBody body(request.body);
    for (std::int64_t id : body.integers("ids")) {
        // The ID is echoed as asked, even one from another box. On box 101, IDs 5 and 10405 both
        // answer with point 5's data under their own IDs.
        values.push_back(dmon_value(box, id, point_of_id(id)));
    }
    for (const std::string& name : body.texts("names")) {
        // Names must match exactly, case included. A match is reported under this box's ID for
        // that point.
        const auto point = std::ranges::find(kPoints, name, &DemoPoint::name);
        if (point != kPoints.end()) values.push_back(dmon_value(box, point_id(box, *point), *point));
    }
    return Reply::json(fmt::format("[{}]", fmt::join(values, ",")));
}

// The uids are the box ID with digits appended: box 101 gives items 1011 and 1012, and channels
// 10111, 10112 and 10121.
std::string history_items(const DemoBox& box) {
    return fmt::format(
        R"([{{"uid":"{0}1","name":"Temperatures hourly","period":3600,"sampleType":0,"channels":[)"
        R"({{"uid":"{0}11","name":"Supply Temp","addrDesc":"D101","devAlias":"Main PLC","dataType":16,"regName":"D","sort":1}},)"
        R"({{"uid":"{0}12","name":"Return Temp","addrDesc":"D102","devAlias":"Main PLC","dataType":16,"regName":"D","sort":2}}],)"
        R"("boxId":"{0}","hasCtrl":false,"hasError":false,"tstate":1,"sort":1}},)"
        R"({{"uid":"{0}2","name":"Pump runtime","period":60,"sampleType":1,"channels":[)"
        R"({{"uid":"{0}21","name":"Pump Enable","addrDesc":"D103","devAlias":"Main PLC","dataType":0,"regName":"D","sort":1}}],)"
        R"("boxId":"{0}","hasCtrl":true,"hasError":false,"tstate":1,"sort":2}}])",
        box.id);
}

// The same alarm list answers for every box.
constexpr std::string_view kAlarmList =
    R"({"totalCount":"2","items":[)"
    R"({"id":"9101","code":1,"name":"High supply temperature","alarmMsg":"Supply temperature above 85","group":{"uid":"61","name":"Night shift"},)"
    R"("disabled":false,"delayTime":30,"addrDesc":"D101","condition1":1,"operand1":85.0,"condition2":null,"operand2":null,)"
    R"("condMethod":0,"executeOnEdge":false,"floatPrecision":1,"deadValue":0.5,"devAlias":"Main PLC","regName":"D"},)"
    R"({"id":"9102","code":2,"name":"Pump stopped","alarmMsg":"Pump is not running","group":null,)"
    R"("disabled":true,"delayTime":0,"addrDesc":"D103","condition1":3,"operand1":0,"condition2":null,"operand2":null,)"
    R"("condMethod":0,"executeOnEdge":true,"floatPrecision":0,"deadValue":null,"devAlias":"Main PLC","regName":"D"}]})";

constexpr std::string_view kAlarmHistory =
    R"([{"rn":"High supply temperature","n":"1","m":"Supply temperature above 85","v":86.2,"a":1,"t":1714558500000,"i":"7001","confirmState":0},)"
    R"({"rn":"High supply temperature","n":"1","m":"Supply temperature above 85","v":79.4,"a":0,"t":1714559100000,"i":"7002","confirmState":1},)"
    R"({"rn":"Pump stopped","n":"2","m":"Pump is not running","v":"off","a":1,"t":1714562700000,"i":"7003","confirmState":0}])";

constexpr std::string_view kAlarmGroups =
    R"([{"uid":"61","name":"Night shift","memo":"Weekdays 22:00-06:00","contacts":[{"uid":"71","name":"Ana Lima"},{"uid":"72","name":"Wei Zhang"}]},)"
    R"({"uid":"62","name":"Maintenance","memo":null,"contacts":[]}])";

// uid is kept beside the JSON so that routes can be keyed without parsing it.
struct DemoContact {
    std::string_view uid;
    std::string_view json;
};

constexpr std::array kContacts{
    DemoContact{"71", R"({"uid":"71","name":"Ana Lima","email":"ana.lima@example.com","cellphone":"+86 139 0000 0001","enabled":true,"noticeType":1,"memo":null})"},
    DemoContact{"72", R"({"uid":"72","name":"张伟","email":"wei.zhang@example.com","cellphone":"+86 139 0000 0002","enabled":true,"noticeType":3,"memo":"Site lead"})"},
    DemoContact{"73", R"({"uid":"73","name":"Omar Haddad","email":null,"cellphone":"+86 139 0000 0003","enabled":false,"noticeType":0,"memo":null})"},
};

// 900000 ms per slot.
constexpr std::int64_t kHistoryStep = 15 * 60 * 1000;  // a row every quarter hour
constexpr std::size_t kMaxHistoryRows = 96;          // a day's worth, whatever the range

// A channel's level of its own with a slow drift, and now and then a gap in the recording.
// Any identifier and slot may come, so nothing here may overflow.
std::string history_value(std::int64_t channel, std::int64_t slot) {
    // With channel 0, slots 0, 9, 18 and so on are gaps. Channel 10111 at slot 3 gives (3 + 4) % 9
    // = 7, so a value: 40 + 1 + 0.3 = "41.3". Negative inputs give remainders of zero or less, so
    // such values can fall below 40.
    if ((slot % 9 + channel % 9) % 9 == 0) return "null";
    return fmt::format("{:.1f}", 40.0 + static_cast<double>(channel % 30) + static_cast<double>(slot % 8) / 10);
}

// The first and the last quarter hour inside [begin, end], whatever their signs, without
// overflow near either end of the range of times: division truncates towards zero, so each
// bound is moved by one where that would take its quarter hour outside the range.
std::int64_t first_slot_from(std::int64_t begin) { return begin / kHistoryStep + (begin % kHistoryStep > 0 ? 1 : 0); }
// An end of 1000000 gives slot 1 (at 900000). An end of -1 gives 0 - 1 = -1, because slot 0 at
// time 0 lies after it. On the other side, a begin of 1 gives 0 + 1 = 1.
std::int64_t last_slot_until(std::int64_t end) { return end / kHistoryStep - (end % kHistoryStep < 0 ? 1 : 0); }

// The rows at the quarter hours inside the range asked for, one value per channel asked for.
Reply history_rows(const RecordedRequest& request) {
    const RequestBody body(request.body);
    const auto channels = body.integers("ids");
    // Missing begin and end both default to 0, which yields the single slot at time 0.
    const std::int64_t last = last_slot_until(body.integer("end").value_or(0));
    std::vector<std::string> rows;
    // Stops at kMaxHistoryRows, so a range of years gives 96 rows from its start; a begin after
    // the end gives none.
    for (std::int64_t slot = first_slot_from(body.integer("begin").value_or(0));
         slot <= last && rows.size() < kMaxHistoryRows; ++slot) {
        std::vector<std::string> values;
        for (std::int64_t channel : channels) values.push_back(history_value(channel, slot));
        // slot never passes last, and last times kHistoryStep is at most end, so the product stays
        // in range.
        rows.push_back(fmt::format(R"({{"t":{},"c":[{}]}})", slot * kHistoryStep, fmt::join(values, ",")));
    }
    return Reply::json(fmt::format(R"({{"rows":[{}]}})", fmt::join(rows, ",")));
}

// The same two devices answer for every box.
constexpr std::string_view kDevices =
    R"([{"id":"801","alias":"Main PLC","driverName":"Modbus RTU","station":1,"params":{"baud":9600,"parity":"N","stopBits":1}},)"
    R"({"id":"802","alias":"Energy Meter","driverName":"Modbus TCP","station":3,"params":{"host":"10.20.0.40","port":502}}])";

// The same driver list answers for every box type.
constexpr std::string_view kDrivers =
    R"([{"id":"1","name":"Modbus RTU","desc":"Serial Modbus master","regs":["0x","1x","3x","4x"]},)"
    R"({"id":"2","name":"Modbus TCP","desc":"Ethernet Modbus client","regs":["0x","1x","3x","4x"]},)"
    R"({"id":"3","name":"Generic Serial","desc":"Free-form serial protocol","regs":null}])";

// Only the device alias varies between the two devices.
std::string registers(std::string_view device_alias) {
    return fmt::format(R"({{"device":"{}","registers":[{{"name":"D","from":0,"to":9999,"type":"word"}},)"
                       R"({{"name":"M","from":0,"to":2047,"type":"bit"}}]}})",
                       device_alias);
}

// Like DemoContact: the uid sits beside the JSON for keying routes.
struct DemoControlGroup {
    std::string_view uid;
    std::string_view json;
};

constexpr std::array kControlGroups{
    DemoControlGroup{"41", R"({"uid":"41","name":"Pumps on/off","type":0,"controlOptions":[{"label":"On","value":1},{"label":"Off","value":0}]})"},
    DemoControlGroup{"42", R"({"uid":"42","name":"Setpoints","type":1,"controlOptions":null})"},
};

void program_box_routes(FakePlatform& platform, const DemoBox& box) {
    const std::string id = std::to_string(box.id);
    platform.on("GET", fmt::format("/api/client/box/reg/boxno/{}", box.box_no), Reply::json(box_reg(box)));
    platform.on("GET", fmt::format("/api/v2/box/{}/info", id), Reply::json(box_info(box)));
    platform.on("POST", fmt::format("/api/client/v2/box/{}/alias", id), Reply::empty());
    platform.on("DELETE", fmt::format("/api/client/v2/box/{}", id), Reply::empty());
    platform.on("POST", fmt::format("/api/client/box/{}/memo", id), Reply::empty());

    platform.on("GET", fmt::format("/api/v2/box/{}/dmon/grouped", id), Reply::json(dmon_grouped(box)));
    platform.on("GET", fmt::format("/api/v2/box/{}/dmon/groups", id), Reply::json(dmon_groups(box)));
    // Captures a reference into the static kBoxes, which stays valid for as long as the platform
    // keeps the route.
    const auto values = [&box](const RecordedRequest& request) { return dmon_values(box, request); };
    platform.on("POST", fmt::format("/api/v2/box/{}/dmon/value/get", id), values);
    // Both forms share one responder. The box-number form puts its box in the query, and route
    // keys compare the whole target, query included.
    platform.on("POST", fmt::format("/api/v2/dmon/value/get?boxNo={}", box.box_no), values);
    platform.on("POST", fmt::format("/api/v2/box/{}/dmon/value", id), Reply::empty());
    platform.on("POST", fmt::format("/api/v2/dmon/value?boxNo={}", box.box_no), Reply::empty());
    platform.on("POST", fmt::format("/api/v2/box/{}/dmon/del", id), Reply::empty());

    platform.on("POST", fmt::format("/api/v4/box/{}/alarm", id), Reply::json(std::string(kAlarmList)));
    // The trailing "?*" uses the platform's fallback lookup, so any query on this path gets the
    // alarm history.
    platform.on("GET", fmt::format("/api/v2/box/{}/alarm/data?*", id), Reply::json(std::string(kAlarmHistory)));
    platform.on("POST", fmt::format("/api/v2/box/{}/alarm/del", id), Reply::empty());

    platform.on("GET", fmt::format("/api/v2/box/{}/hdataitems", id), Reply::json(history_items(box)));
    platform.on("POST", fmt::format("/api/v2/box/{}/hdataitems/del", id), Reply::empty());
    platform.on("GET", fmt::format("/api/v2/box/{}/device", id), Reply::json(std::string(kDevices)));
}

void program_account_routes(FakePlatform& platform) {
    platform.on("GET", "/api/client/v2/box/grouped?lite=true", Reply::json(grouped_boxes()));
    // Registration always answers with the new ID 105, whatever the body.
    platform.on("POST", "/api/client/box/reg", Reply::json(R"({"success":true,"id":"105"})"));
    platform.on("GET", "/api/client/v2/box/grouped/without/box", Reply::json(groups_without_boxes()));
    platform.on("PUT", "/api/client/group", Reply::json(R"({"id":"14"})"));
    platform.on("POST", "/api/client/v2/box/group/mgt", Reply::empty());
    // Only the three known group IDs get a delete route; any other gets the platform's 404.
    for (const auto& group : kGroups) platform.on("DELETE", fmt::format("/api/client/group/{}", group.id), Reply::empty());
    platform.on("POST", "/api/client/v2/box/location", Reply::json(locations()));

    platform.on("POST", "/api/v2/alarm/group/get", Reply::json(std::string(kAlarmGroups)));
    platform.on("PUT", "/api/v2/alarm/group", Reply::json(R"({"uid":"63"})"));
    platform.on("POST", "/api/v2/alarm/group/del", Reply::empty());
    // One confirm route for each record ID in kAlarmHistory.
    for (std::string_view uid : {"7001", "7002", "7003"}) {
        platform.on("POST", fmt::format("/api/alarm/{}/confirm", uid), Reply::empty());
    }

    // The views point into the constant table, so they outlive this function; they are joined into
    // the /api/v2/contacts list.
    std::vector<std::string_view> contacts;
    for (const auto& contact : kContacts) {
        contacts.push_back(contact.json);
        platform.on("GET", fmt::format("/api/v2/contact/{}", contact.uid), Reply::json(std::string(contact.json)));
        platform.on("DELETE", fmt::format("/api/v2/contact/{}", contact.uid), Reply::empty());
    }
    platform.on("POST", "/api/v2/contacts",
                Reply::json(fmt::format(R"({{"totalCount":"{}","items":[{}]}})", contacts.size(), fmt::join(contacts, ","))));
    platform.on("PUT", "/api/v2/contact", Reply::json(R"({"uid":"74"})"));
    platform.on("POST", "/api/v2/contact", Reply::empty());

    platform.on("POST", "/hs/v2/hdata/get", history_rows);

    // Box types 0 to 11 cover the types the demo boxes use (2, 5, 7).
    for (int box_type = 0; box_type < 12; ++box_type) {
        platform.on("GET", fmt::format("/api/device/spec/{}", box_type), Reply::json(std::string(kDrivers)));
    }
    for (auto [device, alias] : {std::pair{"801", "Main PLC"}, std::pair{"802", "Energy Meter"}}) {
        platform.on("GET", fmt::format("/api/device/{}/spec", device), Reply::json(registers(alias)));
    }

    std::vector<std::string_view> control_groups;
    for (const auto& group : kControlGroups) {
        control_groups.push_back(group.json);
        platform.on("GET", fmt::format("/api/v2/control/group/{}", group.uid), Reply::json(std::string(group.json)));
    }
    platform.on("GET", "/api/v2/control/groups", Reply::json(fmt::format("[{}]", fmt::join(control_groups, ","))));
    platform.on("PUT", "/api/v2/control/group", Reply::json(R"({"uid":"43"})"));
    platform.on("POST", "/api/v2/control/group/del", Reply::empty());
    platform.on("POST", "/api/v2/control/group/write/value", Reply::empty());
}

}  // namespace

// The login comes first, then the routes. A later on() for the same method and target would
// replace an earlier fixed responder; the keys here all differ.
void program_demo_account(FakePlatform& platform) {
    platform.tokens().add_account(std::string(kDemoUsername), std::string(kDemoPassword));
    program_account_routes(platform);
    for (const auto& box : kBoxes) program_box_routes(platform, box);
}

}  // namespace nuvracli::fake
