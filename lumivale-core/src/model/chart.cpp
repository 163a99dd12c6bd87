#include "lumivale/core/model/chart.hpp"

#include <array>

#include "lumivale/base/ascii.hpp"

namespace lumivale::core {

std::optional<std::string> language_decimal_comma(std::string_view language_tag) {
  std::string_view primary = language_tag.substr(0, language_tag.find_first_of("-_"));
  if (base::equals_ignoring_ascii_case(primary, "fr")) return std::string(",");
  return std::nullopt;
}

bool is_builtin_font_family(std::string_view family) {
  static constexpr std::array<std::string_view, 3> builtin = {"Sora", "Inter", "JetBrains Mono"};
  for (auto name : builtin) {
    if (base::equals_ignoring_ascii_case(family, name)) return true;
  }
  return false;
}

}  // namespace lumivale::core
