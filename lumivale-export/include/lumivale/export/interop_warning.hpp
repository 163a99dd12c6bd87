// What the PowerPoint import and export could not carry over, and the lines
// the window's notice shows for it.
//
//   std::vector<InteropWarning> warnings;
//   ... the export appends to `warnings` ...
//   for (const std::string& line : interop_warning_lines(warnings)) notice.add(line);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumivale::exporting {

struct InteropWarning {
  std::optional<std::uint32_t> slide;  // from 1; none when no slide is concerned
  std::string subject;                 // what the warning is about: "raster <id>"
  std::string message;
  friend bool operator==(const InteropWarning&, const InteropWarning&) = default;
};

// At most six lines: the first five warnings, "slide 3, “subject” : message"
// (without a slide, "“subject” : message"), then "et 1 autre" or
// "et N autres" for the rest.
std::vector<std::string> interop_warning_lines(std::span<const InteropWarning> warnings);

}  // namespace lumivale::exporting
