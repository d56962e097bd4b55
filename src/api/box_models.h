// The box model names, one per box type code 0 to 11 (help text of `device drivers`, Type column).
#pragma once

#include <array>
#include <string_view>

namespace nuvracli {

inline constexpr std::array<std::string_view, 12> kBoxModelNames{
    "Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir",
    "Ginkgo", "Hazel", "Ivy", "Juniper", "Kauri", "Larch",
};

}  // namespace nuvracli
