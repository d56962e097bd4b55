// Shortest decimal texts of floating-point numbers: the digits that read back as the same value.
#pragma once

#include <string>

namespace nuvracli::json {

// The writer's form: fixed notation when the number of integer digits k satisfies -5 < k <= 16,
// a whole value keeping ".0" ("39.0", "1000000000000000.0", "0.00001"), otherwise exponent form
// without "+" or padding ("1e16", "1.234e16", "1e-6"). Not for non-finite values (callers write
// null for those). f32 values at 32-bit precision, in fixed notation when -6 < k <= 13
// ("0.000001", "1000000000000.0", "1e13").
std::string format_f64(double d);
std::string format_f32(float f);

// Positional notation, never an exponent, no fraction part for whole values: "2", "0.5", "-0",
// "1e21" as a 1 and 21 zeros, "1e-7" as "0.0000001". Not for non-finite values.
std::string format_f64_positional(double d);

}  // namespace nuvracli::json
