/*
 * Checks, for each input, that a control group reads from JSON and writes back as given, or fails
 * with the given message.
 */
#include "api/control.h"

#include <gtest/gtest.h>

#include "api/record_testing.h"

namespace nuvracli {
namespace {

using record_testing::expect_outcomes;

TEST(ControlGroup, OptionsAreAnOptionalList) {
    // Each pair is an input and then either its written form or its failure text. The first case
    // shows option objects written back with their keys sorted.
    expect_outcomes<ControlGroup>({
        {R"({"uid": "6", "name": "C", "type": 1, "controlOptions": [{"value": 1, "label": "on"}]})",
         R"({"uid": "6","name": "C","type": 1,"controlOptions": [{"label": "on","value": 1}]})"},
        {R"({"controlOptions": null})", R"({"uid": null,"name": null,"type": null,"controlOptions": null})"},
        {R"({"type": "1"})", "invalid type: string \"1\", expected i32 at line 1 column 12"},
        {R"({"controlOptions": "x"})", "invalid type: string \"x\", expected a sequence at line 1 column 22"},
    });
}

}  // namespace
}  // namespace nuvracli
