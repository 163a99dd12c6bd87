// JSON forms of paragraph records. A paragraph's "list" and "line_spacing" are
// read leniently: what cannot be read becomes absent and never fails the
// paragraph; list starts and spacings are clamped on reading.
#pragma once

#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/core/model/text_paragraph.hpp"

namespace lumivale::core::json_forms {

void write_text_list(json::TextWriter& writer, const TextList& list);
json::Value text_list_value(const TextList& list);

void write_line_spacing(json::TextWriter& writer, const LineSpacing& spacing);
json::Value line_spacing_value(const LineSpacing& spacing);

}  // namespace lumivale::core::json_forms

namespace lumivale::json {

template <>
struct Codec<core::NumberScheme> {
  static constexpr auto spellings =
      spelling_table<core::NumberScheme>({{core::NumberScheme::ArabicPeriod, "arabic_period"},
                                          {core::NumberScheme::ArabicParen, "arabic_paren"},
                                          {core::NumberScheme::AlphaLowerPeriod, "alpha_lower_period"},
                                          {core::NumberScheme::AlphaUpperPeriod, "alpha_upper_period"},
                                          {core::NumberScheme::RomanLowerPeriod, "roman_lower_period"},
                                          {core::NumberScheme::RomanUpperPeriod, "roman_upper_period"}});
};

template <>
struct Codec<core::TextList> {
  [[nodiscard]] static Result<void> read(Source& source, core::TextList& out);
  static void write_text(TextWriter& writer, const core::TextList& list) {
    core::json_forms::write_text_list(writer, list);
  }
  static Value to_value(const core::TextList& list) { return core::json_forms::text_list_value(list); }
};

// Reads into an optional so that an unreadable list becomes absent. A key that
// the list reads, given twice (in text, or content buffered from it), makes the
// list unreadable; a value tree holds each key once.
struct LenientTextList {
  [[nodiscard]] static Result<void> read(Source& source, std::optional<core::TextList>& out);
  static void write_text(TextWriter& writer, const std::optional<core::TextList>& list) {
    core::json_forms::write_text_list(writer, *list);
  }
  static Value to_value(const std::optional<core::TextList>& list) { return core::json_forms::text_list_value(*list); }
};

// Reads into an optional so that an unreadable spacing, or one that is not
// finite, becomes absent.
struct LenientLineSpacing {
  [[nodiscard]] static Result<void> read(Source& source, std::optional<core::LineSpacing>& out);
  static void write_text(TextWriter& writer, const std::optional<core::LineSpacing>& spacing) {
    core::json_forms::write_line_spacing(writer, *spacing);
  }
  static Value to_value(const std::optional<core::LineSpacing>& spacing) {
    return core::json_forms::line_spacing_value(*spacing);
  }
};

template <>
struct Codec<core::TextParagraph> {
  static constexpr std::string_view name = "TextParagraph";
  static constexpr auto fields = std::make_tuple(
      field<&core::TextParagraph::list>("list", optional_may_end, write::when_present, with<LenientTextList>),
      field<&core::TextParagraph::line_spacing>("line_spacing", optional_may_end, write::when_present,
                                                with<LenientLineSpacing>));
};

}  // namespace lumivale::json

// Compiled once, in text_paragraph_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::TextParagraph)
