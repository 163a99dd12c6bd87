#include "lumivale/export/concat_entries.hpp"

#include <fmt/format.h>

namespace lumivale::exporting {

std::string concat_entries(std::span<const std::string> names, std::uint64_t seconds) {
  std::string list;
  for (const std::string& name : names) {
    list += "file '";
    for (const char c : name) {
      if (c == '\'') {
        list += "'\\''";
      } else {
        list += c;
      }
    }
    list += fmt::format("'\nduration {}\n", seconds);
  }
  return list;
}

}  // namespace lumivale::exporting
