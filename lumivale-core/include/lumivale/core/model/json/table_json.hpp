// JSON form of table elements: every key but "rows" optional on reading.
#pragma once

#include "lumivale/core/model/json/style_json.hpp"
#include "lumivale/core/model/table.hpp"

namespace lumivale::json {

template <>
struct Codec<core::Column> {
  static constexpr std::string_view name = "Column";
  static constexpr auto fields = std::make_tuple(field<&core::Column::weight>("weight", dflt(1.0)),
                                                 field<&core::Column::align>("align", dflt(core::TextAlign::Left)));
};

template <>
struct Codec<core::Cell> {
  static constexpr std::string_view name = "Cell";
  static constexpr auto fields = std::make_tuple(
      field<&core::Cell::text>("text"),
      field<&core::Cell::col_span>("col_span", dflt(std::uint64_t{1}), write::unless_eq(std::uint64_t{1}), as_usize),
      field<&core::Cell::row_span>("row_span", dflt(std::uint64_t{1}), write::unless_eq(std::uint64_t{1}), as_usize),
      field<&core::Cell::covered>("covered", dflt(false), write::when_true),
      field<&core::Cell::align>("align", optional_may_end, write::when_present),
      field<&core::Cell::emphasis>("emphasis", dflt(false), write::when_true),
      field<&core::Cell::fill>("fill", optional_may_end, write::when_present),
      field<&core::Cell::text_color>("text_color", optional_may_end, write::when_present));
};

// The fields of the table style, shared by table elements and template tables;
// each table places them in its own key order.
template <class C>
struct TableStyleFields {
  using Style = core::BasicTableStyle<C>;
  static constexpr auto row_weights = field<&Style::row_weights>("row_weights", dflt(), write::unless_empty);
  static constexpr auto header_rows = field<&Style::header_rows>("header_rows", dflt(std::uint64_t{1}), as_usize);
  static constexpr auto header_cols = field<&Style::header_cols>("header_cols", dflt(std::uint64_t{0}), as_usize);
  static constexpr auto border = field<&Style::border>("border", optional_may_end, write::when_present);
  static constexpr auto header_fill = field<&Style::header_fill>("header_fill", optional_may_end, write::when_present);
  static constexpr auto body_fill = field<&Style::body_fill>("body_fill", optional_may_end, write::when_present);
  static constexpr auto header_text_color =
      field<&Style::header_text_color>("header_text_color", optional_may_end, write::when_present);
  static constexpr auto cell_padding = field<&Style::cell_padding>("cell_padding", dflt(8.0));
  static constexpr auto font_size = field<&Style::font_size>("font_size", dflt(18.0f));
};

// Read as the stored wire record, then normalised: a table read from JSON
// always keeps the table invariants.
template <>
struct Codec<core::TableElement> {
  using Style = TableStyleFields<core::Color>;
  static constexpr std::string_view name = "TableWire";
  [[nodiscard]] static Result<void> finish(core::TableElement& table);
  static constexpr auto fields = std::make_tuple(
      field<&core::TableElement::columns>("columns", dflt()), field<&core::TableElement::rows>("rows"),
      Style::row_weights, Style::header_rows, Style::header_cols, Style::border, Style::header_fill, Style::body_fill,
      Style::header_text_color, Style::cell_padding,
      field<&core::TableElement::font_family>("font_family", dflt(), write::unless_empty), Style::font_size,
      field<&core::TableElement::text_color>("text_color", dflt(core::Color{0, 0, 0, 255})));
};

}  // namespace lumivale::json

// Reading and writing tables whole, compiled once in table_json.cpp.
#include "lumivale/core/model/json/table_json_calls.hpp"

// Compiled once, in table_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::TableElement)
LUMIVALE_JSON_EXTERN_RECORD(core::Cell)
LUMIVALE_JSON_EXTERN_RECORD(core::Column)
