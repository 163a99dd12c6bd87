// The document format this version writes, apart from the records so that
// code that only names the version (a sync handshake) need not parse them.
#pragma once

#include <string_view>

namespace lumivale::core {

inline constexpr std::string_view document_format_version = "0.35.0";

}  // namespace lumivale::core
