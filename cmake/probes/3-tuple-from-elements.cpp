// libstdc++ 14 in C++23 adds std::tuple constructors from any tuple-like value. Clang 17 works
// out their explicit() condition while it deduces, before their constraints rule a plain element
// out, and fails there: no tuple can be built from its elements (std::map's emplace does). There,
// libstdc++ is told it has no tuple-like support, as in C++20; nothing here uses it.
// Setting: -D__cpp_lib_tuple_like=0
// Stopped: it cannot build a std::tuple from its elements with this libstdc++ in C++23
#include <tuple>
int main() {
    std::tuple<int> t(0);
    return std::get<0>(t);
}
