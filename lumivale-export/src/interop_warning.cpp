#include "lumivale/export/interop_warning.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "export_texts.hpp"

namespace lumivale::exporting {
namespace {

// A notice is read at a glance: a few examples, then how many more.
constexpr std::size_t shown_warnings = 5;

}  // namespace

std::vector<std::string> interop_warning_lines(std::span<const InteropWarning> warnings) {
  std::vector<std::string> lines;
  for (const InteropWarning& warning : warnings.first(std::min(warnings.size(), shown_warnings))) {
    if (warning.slide) {
      lines.push_back(
          fmt::format(fmt::runtime(texts::warning_on_slide), *warning.slide, warning.subject, warning.message));
    } else {
      lines.push_back(fmt::format(fmt::runtime(texts::warning_without_slide), warning.subject, warning.message));
    }
  }
  const std::size_t more = warnings.size() > shown_warnings ? warnings.size() - shown_warnings : 0;
  if (more == 1) lines.emplace_back(texts::one_more_warning);
  if (more > 1) lines.push_back(fmt::format(fmt::runtime(texts::more_warnings), more));
  return lines;
}

}  // namespace lumivale::exporting
