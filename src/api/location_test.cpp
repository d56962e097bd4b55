/*
 * Tests the JSON form of BoxLocation: number formats, text escapes, all-null output and type
 * errors. It also checks that the position chosen for display never reaches the output.
 */
#include "api/location.h"

#include <limits>

#include <gtest/gtest.h>

#include "api/record_testing.h"

namespace nuvracli {
namespace {

using record_testing::expect_outcomes;
using record_testing::one_line;

TEST(BoxLocation, CoordinatesAreFloatsWrittenInTheirShortestForm) {
    expect_outcomes<BoxLocation>({
        {R"({"boxId": "9", "boxNo": "B", "longitude": 116, "latitude": 39.9, "radius": 50,)"
         R"( "locationFetchType": 1, "useLongitude": 1e-6, "useLatitude": -0.5, "useAddress": "\u5317\u4eac"})",
         R"({"boxId": "9","boxNo": "B","longitude": 116.0,"latitude": 39.9,"radius": 50,"locationFetchType": 1,)"
         R"("useLongitude": 1e-6,"useLatitude": -0.5,"useAddress": ")"
         "\xe5\x8c\x97\xe4\xba\xac\"}"},
        {"{}", R"({"boxId": null,"boxNo": null,"longitude": null,"latitude": null,"radius": null,)"
               R"("locationFetchType": null,"useLongitude": null,"useLatitude": null,"useAddress": null})"},
        {R"({"longitude": "116"})", "invalid type: string \"116\", expected f64 at line 1 column 19"},
        {R"({"radius": 1.5})", "invalid type: floating point `1.5`, expected i32 at line 1 column 14"},
    });
}

TEST(BoxLocation, TheShownPositionIsNeverWritten) {
    // An infinite longitude is written as null, as JSON has no infinity. The shown_ values set
    // below leave no trace in the output.
    BoxLocation location;
    location.longitude = std::numeric_limits<double>::infinity();
    location.shown_longitude = 1.5;
    location.shown_latitude = 2.5;
    location.shown_address = "here";
    EXPECT_EQ(one_line(location),
              R"({"boxId": null,"boxNo": null,"longitude": null,"latitude": null,"radius": null,)"
              R"("locationFetchType": null,"useLongitude": null,"useLatitude": null,"useAddress": null})");
}

}  // namespace
}  // namespace nuvracli
