// libstdc++ 12 declares std::expected, and gives std::variant its conditionally trivial copies,
// only when __cpp_concepts reports 202002L, which clang 16 does not although it has what they
// need: there, state that value. Older clangs lack it.
// Setting: -U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined
// Stopped: libstdc++'s std::expected and std::variant need conditionally trivial copies (GCC 12, clang 16 or later)
#include <expected>
#include <string>
#include <variant>
int main() {
    std::expected<std::string, int> e = std::string(1, 'x');
    std::variant<std::string, int> v = 1;
    auto e2 = e;
    auto v2 = v;
    return static_cast<int>(e2->size()) - std::get<int>(v2);
}
