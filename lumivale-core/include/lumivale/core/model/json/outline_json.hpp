// Reading the header of a stored story outline: "schema_version" alone, every
// other member of the outline skipped unread, so that the version is known
// before the whole outline is read from the same bytes.
#pragma once

#include <string_view>

#include "lumivale/core/model/outline.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::json {

template <>
struct Codec<core::OutlineHeader> {
  static constexpr std::string_view name = "Header";
  static constexpr auto fields = std::make_tuple(field<&core::OutlineHeader::schema_version>("schema_version"));
};

}  // namespace lumivale::json

namespace lumivale::core {

[[nodiscard]] json::Result<OutlineHeader> parse_outline_header_text(std::string_view text);

}  // namespace lumivale::core
