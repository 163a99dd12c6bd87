// Bytes from outside (file names, another program's output) as text to show:
// each ill-formed UTF-8 sequence becomes U+FFFD.
//
//   const std::string shown = lossy_utf8(path.filename().native());
#pragma once

#include <string>
#include <string_view>

namespace lumivale::base {

std::string lossy_utf8(std::string_view bytes);

}  // namespace lumivale::base
