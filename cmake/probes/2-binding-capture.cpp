// Lambdas capture structured bindings (in the tests too), which clang can from 16 on; clang 15
// takes the stated concepts value of the probe before, and so gets this far.
// Stopped: it cannot capture a structured binding in a lambda (clang 16 or later can)
#include <utility>
int main() {
    auto [a, b] = std::pair(1, 2);
    return [&] { return a - b + 1; }();
}
