// JSON form of the template kinds that carry data, charts and tables, apart from
// template_json.hpp so that the files compiling their codecs read no more than
// they need. Include template_json.hpp for the templates themselves.
#pragma once

#include <string>
#include <vector>

#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/core/model/json/table_json.hpp"
#include "lumivale/core/model/json/template_binding_json.hpp"
#include "lumivale/core/model/template.hpp"

namespace lumivale::json {

template <>
struct Codec<core::TableMerge> {
  static constexpr std::string_view name = "TableMerge";
  static constexpr auto fields =
      std::make_tuple(field<&core::TableMerge::row>("row", as_usize), field<&core::TableMerge::col>("col", as_usize),
                      field<&core::TableMerge::col_span>("col_span", as_usize),
                      field<&core::TableMerge::row_span>("row_span", as_usize));
};

template <>
struct Codec<core::TableLabels> {
  static constexpr std::string_view name = "TableLabels";
  static constexpr auto tagging = untagged;
  static constexpr auto variants = std::make_tuple(alternative<std::vector<std::string>>(), alternative<std::string>());
};

template <>
struct Codec<core::TemplateChart> {
  static constexpr std::string_view name = "TemplateChart";
  using Style = ChartStyleFields<core::ColorRef>;
  static constexpr auto fields =
      std::tuple_cat(std::make_tuple(field<&core::TemplateChart::data>("data")), Style::kind_and_layout, Style::rest);
};

template <>
struct Codec<core::TemplateTable> {
  using Style = TableStyleFields<core::ColorRef>;
  static constexpr std::string_view name = "TemplateTable";
  static constexpr auto fields =
      std::make_tuple(field<&core::TemplateTable::merges>("merges", dflt(), write::unless_empty), Style::row_weights,
                      field<&core::TemplateTable::data>("data", dflt(), write::unless_empty),
                      field<&core::TemplateTable::columns>("columns", dflt(), write::unless_empty),
                      // Only the empty list is left out; a text, even empty, is written.
                      field<&core::TemplateTable::labels>("labels", dflt(), write::unless_empty),
                      field<&core::TemplateTable::labels_default>("labels_default", dflt(), write::unless_empty),
                      field<&core::TemplateTable::rows>("rows", dflt(), write::unless_empty),
                      field<&core::TemplateTable::layout>("layout", dflt(), write::unless_empty), Style::header_rows,
                      Style::header_cols, Style::border, Style::header_fill, Style::body_fill,
                      field<&core::TemplateTable::text_color>("text_color", optional_may_end, write::when_present),
                      Style::header_text_color,
                      field<&core::TemplateTable::font_family>(
                          "font_family", dflt_from([] { return std::string(core::default_template_font()); })),
                      Style::font_size, Style::cell_padding);
};

}  // namespace lumivale::json

// Compiled once: the readers in template_chart_reader_json.cpp and
// template_table_reader_json.cpp, the rest in template_data_kinds_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateChart)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateTable)
LUMIVALE_JSON_EXTERN_RECORD(core::TableMerge)
