#include "lumivale/core/chart.hpp"

#include <array>

namespace lumivale::core {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> language_decimal_comma(std::string_view language_tag) {
  std::string_view primary = language_tag.substr(0, language_tag.find_first_of("-_"));
  if (primary.size() != 2) return std::nullopt;
  if (ascii_lower(primary[0]) == 'f' && ascii_lower(primary[1]) == 'r') return std::string(",");
  return std::nullopt;
}

bool is_builtin_font_family(std::string_view family) {
  static constexpr std::array<std::string_view, 3> builtin = {"Sora", "Inter", "JetBrains Mono"};
  for (auto name : builtin) {
    if (equals_ignoring_ascii_case(family, name)) return true;
  }
  return false;
}

}  // namespace lumivale::core
