// JSON form of elements and element kinds. A kind object is tagged by "type";
// one of the seven known tags reads the kind's record, any other tag keeps the
// whole object and writes it back unchanged. Both printings come from here:
// `element_to_text(element)` (declaration order, tag first) and the value form
// (keys sorted, as deck.json prints).
#pragma once

#include <tuple>
#include <type_traits>

#include "lumivale/base/try.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/core/model/json/style_json.hpp"
#include "lumivale/core/model/json/table_json.hpp"
#include "lumivale/core/model/json/text_paragraph_json.hpp"
#include "lumivale/core/model/json/values_json.hpp"

namespace lumivale::json {

// Absent: inherit the text's highlight; null: no highlight; a colour.
template <class C>
struct Codec<core::BasicRunHighlight<C>> {
  using Highlight = core::BasicRunHighlight<C>;

  [[nodiscard]] static Result<void> read(Source& source, Highlight& out) {
    auto is_null = LUMIVALE_TRY(source.take_null());
    if (is_null) {
      out = Highlight::none();
      return {};
    }
    C color;
    if (auto r = detail::read_value(source, color); !r) return r;
    out = Highlight::of(std::move(color));
    return {};
  }

  static void write_text(TextWriter& writer, const Highlight& highlight) {
    if (highlight.state == core::RunHighlightState::Color) {
      detail::write_value(writer, highlight.color);
    } else {
      writer.null();
    }
  }

  static Value to_value(const Highlight& highlight) {
    if (highlight.state == core::RunHighlightState::Color) return detail::make_value(highlight.color);
    return Value();
  }
};

// Only runs that hold links read and write "link".
template <class C>
constexpr auto text_run_link_fields() {
  if constexpr (std::is_same_v<core::RunLink<C>, core::NoLink>) {
    return std::tuple<>();
  } else {
    return std::make_tuple(field<&core::BasicTextRun<C>::link>("link", optional_may_end, write::when_present));
  }
}

template <class C>
struct Codec<core::BasicTextRun<C>> {
  using Run = core::BasicTextRun<C>;
  static constexpr std::string_view name = colored_name<C>("TextRun", "TemplateRun");
  static constexpr auto fields = std::tuple_cat(
      std::make_tuple(field<&Run::text>("text"), field<&Run::italic>("italic", optional_may_end, write::when_present),
                      field<&Run::weight>("weight", optional_may_end, write::when_present),
                      field<&Run::color>("color", optional_may_end, write::when_present),
                      field<&Run::size>("size", optional_may_end, write::when_present),
                      field<&Run::tracking>("tracking", optional_may_end, write::when_present)),
      text_run_link_fields<C>(),
      std::make_tuple(field<&Run::underline>("underline", optional_may_end, write::when_present),
                      field<&Run::highlight>("highlight", dflt(core::BasicRunHighlight<C>::inherit()),
                                             write::unless_eq(core::BasicRunHighlight<C>::inherit()))));
};

template <>
struct Codec<core::TextElement> {
  static constexpr std::string_view name = "TextElement";
  static constexpr auto fields = std::make_tuple(
      field<&core::TextElement::content>("content"), field<&core::TextElement::font_family>("font_family"),
      field<&core::TextElement::font_size>("font_size"), field<&core::TextElement::weight>("weight"),
      field<&core::TextElement::color>("color"), field<&core::TextElement::align>("align"),
      field<&core::TextElement::justify>("justify", dflt(false), write::when_true),
      field<&core::TextElement::italic>("italic", dflt(false), write::when_true),
      field<&core::TextElement::tracking>("tracking", optional_may_end, write::when_present),
      field<&core::TextElement::line_height>("line_height", optional_may_end, write::when_present),
      field<&core::TextElement::valign>("valign", dflt(core::VAlign::Top), write::unless_eq(core::VAlign::Top)),
      field<&core::TextElement::runs>("runs", dflt(), write::unless_empty),
      field<&core::TextElement::link>("link", optional_may_end, write::when_present),
      field<&core::TextElement::underline>("underline", dflt(false), write::when_true),
      field<&core::TextElement::highlight>("highlight", optional_may_end, write::when_present),
      field<&core::TextElement::paragraphs>("paragraphs", dflt(), write::unless_empty));
};

template <>
struct Codec<core::ShapeElement> {
  static constexpr std::string_view name = "ShapeElement";
  static constexpr auto fields =
      std::make_tuple(field<&core::ShapeElement::shape>("shape"),
                      field<&core::ShapeElement::fill>("fill", optional_may_end, write::null_when_absent),
                      field<&core::ShapeElement::fill_gradient>("fill_gradient", optional_may_end, write::when_present),
                      field<&core::ShapeElement::stroke>("stroke", optional_may_end, write::null_when_absent),
                      field<&core::ShapeElement::stroke_dash>("stroke_dash", optional_may_end, write::when_present),
                      field<&core::ShapeElement::path>("path", optional_may_end, write::when_present),
                      field<&core::ShapeElement::shadow>("shadow", optional_may_end, write::when_present),
                      field<&core::ShapeElement::corner_radius>("corner_radius", dflt(0.0)),
                      field<&core::ShapeElement::link>("link", optional_may_end, write::when_present),
                      field<&core::ShapeElement::marker_start>("marker_start", optional_may_end, write::when_present),
                      field<&core::ShapeElement::marker_end>("marker_end", optional_may_end, write::when_present));
};

template <>
struct Codec<core::ImageElement> {
  static constexpr std::string_view name = "ImageElement";
  static constexpr auto fields = std::make_tuple(
      field<&core::ImageElement::asset>("asset"),
      field<&core::ImageElement::fit>("fit", dflt(core::ImageFit::Fill), write::unless_eq(core::ImageFit::Fill)),
      field<&core::ImageElement::crop>("crop", optional_may_end, write::when_present),
      field<&core::ImageElement::corner_radius>("corner_radius", optional_may_end, write::when_present),
      field<&core::ImageElement::mask>("mask", dflt(core::ImageMask::None), write::unless_eq(core::ImageMask::None)),
      field<&core::ImageElement::filter>("filter", optional_may_end, write::when_present),
      field<&core::ImageElement::blend>("blend", dflt(core::BlendMode::Normal),
                                        write::unless_eq(core::BlendMode::Normal)),
      field<&core::ImageElement::link>("link", optional_may_end, write::when_present));
};

template <>
struct Codec<core::DecorElement> {
  static constexpr std::string_view name = "DecorElement";
  static constexpr auto fields =
      std::make_tuple(field<&core::DecorElement::motif>("motif"), field<&core::DecorElement::color>("color"),
                      field<&core::DecorElement::stroke_width>("stroke_width", dflt(1.5)),
                      field<&core::DecorElement::density>("density", dflt(std::uint32_t{12})));
};

template <>
struct Codec<core::IconElement> {
  static constexpr std::string_view name = "IconElement";
  static constexpr auto fields =
      std::make_tuple(field<&core::IconElement::name>("name"), field<&core::IconElement::color>("color"),
                      field<&core::IconElement::stroke_width>("stroke_width", dflt(2.0)));
};

template <>
struct Codec<core::KnownElementKind> {
  static constexpr std::string_view name = "KnownElementKind";
  static constexpr auto tagging = internally_tagged("type");
  static constexpr auto variants = std::make_tuple(
      newtype_variant<core::TextElement>("text", "Text"), newtype_variant<core::ShapeElement>("shape", "Shape"),
      newtype_variant<core::ImageElement>("image", "Image"), newtype_variant<core::ChartElement>("chart", "Chart"),
      newtype_variant<core::DecorElement>("decor", "Decor"), newtype_variant<core::IconElement>("icon", "Icon"),
      newtype_variant<core::TableElement>("table", "Table"));
};

template <>
struct Codec<core::ElementKind> {
  [[nodiscard]] static Result<void> read(Source& source, core::ElementKind& out);
  static void write_text(TextWriter& writer, const core::ElementKind& kind);
  static Value to_value(const core::ElementKind& kind);
};

template <>
struct Codec<core::Element> {
  static constexpr std::string_view name = "Element";
  static constexpr auto fields = std::make_tuple(
      field<&core::Element::id>("id"), field<&core::Element::transform>("transform"),
      field<&core::Element::opacity>("opacity", dflt(1.0f)), field<&core::Element::locked>("locked", dflt(false)),
      field<&core::Element::template_key>("template_key", optional_may_end, write::when_present),
      field<&core::Element::group>("group", optional_may_end, write::when_present),
      field<&core::Element::clip>("clip", optional_may_end, write::when_present),
      field<&core::Element::bleed>("bleed", dflt(false), write::when_true), field<&core::Element::kind>("kind"));
};

}  // namespace lumivale::json

// Reading and writing elements whole, compiled once in element_json.cpp.
#include "lumivale/core/model/json/element_json_calls.hpp"

// Compiled once, in element_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::Element)
LUMIVALE_JSON_EXTERN_RECORD(core::TextRun)

// Compiled once, in element_kinds_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::TextElement)
LUMIVALE_JSON_EXTERN_RECORD(core::ShapeElement)
LUMIVALE_JSON_EXTERN_RECORD(core::ImageElement)
