// The JSON form of a fragment payload's header, for the two units that write
// and read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::json {

template <>
struct Codec<editor::FragmentContent> {
  static constexpr std::string_view name = "FragmentContent";
  static constexpr auto tagging = adjacently_tagged("type", "items");
  static constexpr auto variants = std::make_tuple(newtype_variant<std::vector<core::Element>>("elements"),
                                                   newtype_variant<std::vector<core::Slide>>("slides"));
};

template <>
struct Codec<editor::AssetEntry> {
  static constexpr std::string_view name = "AssetEntry";
  static constexpr auto fields =
      std::make_tuple(field<&editor::AssetEntry::path>("path"), field<&editor::AssetEntry::len>("len"));
};

template <>
struct Codec<editor::Header> {
  static constexpr std::string_view name = "Header";
  static constexpr auto fields = std::make_tuple(
      field<&editor::Header::source_deck>("source_deck"), field<&editor::Header::source_slide>("source_slide"),
      field<&editor::Header::content>("content"), field<&editor::Header::assets>("assets"),
      field<&editor::Header::theme_backgrounds>("theme_backgrounds", dflt(), write::unless_empty));
};

}  // namespace lumivale::json

namespace lumivale::editor {

// A tag, the version and the header's length, each of the numbers 4 bytes
// little-endian.
inline constexpr std::array<char, 8> payload_tag = {'L', 'M', 'V', 'C', 'L', 'I', 'P', '\0'};
inline constexpr std::size_t payload_prefix = 16;

}  // namespace lumivale::editor
