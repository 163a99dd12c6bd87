#include "lumivale/app/interop_warning.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace lumivale::app {
namespace {

// A notice is read at a glance: a few examples, then how many more.
constexpr std::size_t shown_warnings = 5;

}  // namespace

std::vector<std::string> interop_warning_lines(std::span<const InteropWarning> warnings) {
  std::vector<std::string> lines;
  for (const InteropWarning& warning : warnings.first(std::min(warnings.size(), shown_warnings))) {
    if (warning.slide) {
      lines.push_back(fmt::format("slide {}, \u201C{}\u201D : {}", *warning.slide, warning.subject, warning.message));
    } else {
      lines.push_back(fmt::format("\u201C{}\u201D : {}", warning.subject, warning.message));
    }
  }
  const std::size_t more = warnings.size() > shown_warnings ? warnings.size() - shown_warnings : 0;
  if (more == 1) lines.emplace_back("et 1 autre");
  if (more > 1) lines.push_back(fmt::format("et {} autres", more));
  return lines;
}

}  // namespace lumivale::app
