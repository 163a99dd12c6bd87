// JSON form of templates: the template record, slot definitions, template
// elements and the template kinds with their small records. Template files are
// the pretty text written field by field (`template_file_text`); the value form
// (`json::to_value`) sorts keys and widens 32-bit numbers.
//
// A template element is settled from its whole value: repeated keys inside it
// collapse to the last, and an object with a "repeat" member is a repeat zone
// whatever else it holds. Kinds and slot definitions are tagged by "type".
#pragma once

#include <string>

#include "lumivale/core/model/json/chart_json.hpp"
#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/style_json.hpp"
#include "lumivale/core/model/json/table_json.hpp"
#include "lumivale/core/model/json/template_binding_json.hpp"
#include "lumivale/core/model/json/template_data_kinds_json.hpp"
#include "lumivale/core/model/json/text_paragraph_json.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/core/model/template.hpp"

namespace lumivale::json {

template <>
struct Codec<core::TextSlot> {
  static constexpr std::string_view name = "TextSlot";
  static constexpr auto fields = std::make_tuple(field<&core::TextSlot::required>("required", dflt(false)));
};

template <>
struct Codec<core::TextListSlot> {
  static constexpr std::string_view name = "TextListSlot";
  static constexpr auto fields = std::make_tuple(field<&core::TextListSlot::required>("required", dflt(false)),
                                                 field<&core::TextListSlot::min>("min", as_usize),
                                                 field<&core::TextListSlot::max>("max", as_usize));
};

template <>
struct Codec<core::ListSlot> {
  static constexpr std::string_view name = "ListSlot";
  static constexpr auto fields =
      std::make_tuple(field<&core::ListSlot::min>("min", as_usize), field<&core::ListSlot::max>("max", as_usize),
                      field<&core::ListSlot::item>("item"));
};

template <>
struct Codec<core::DataSlot> {
  static constexpr std::string_view name = "DataSlot";
  static constexpr auto fields =
      std::make_tuple(field<&core::DataSlot::required>("required", dflt(false)),
                      field<&core::DataSlot::category>("category"), field<&core::DataSlot::series>("series"),
                      field<&core::DataSlot::min>("min", as_usize), field<&core::DataSlot::max>("max", as_usize));
};

template <>
struct Codec<core::SlotDef> {
  static constexpr std::string_view name = "SlotDef";
  static constexpr auto tagging = internally_tagged("type");
  static constexpr auto variants = std::make_tuple(
      struct_variant<core::TextSlot>("text", "Text"), struct_variant<core::TextListSlot>("text_list", "TextList"),
      struct_variant<core::ListSlot>("list", "List"), struct_variant<core::DataSlot>("data", "Data"));
};

template <>
struct Codec<core::TemplateText> {
  static constexpr std::string_view name = "TemplateText";
  static constexpr auto fields = std::make_tuple(
      field<&core::TemplateText::content>("content"), field<&core::TemplateText::font_family>("font_family"),
      field<&core::TemplateText::font_size>("font_size"), field<&core::TemplateText::weight>("weight"),
      field<&core::TemplateText::color>("color"), field<&core::TemplateText::align>("align"),
      field<&core::TemplateText::justify>("justify", dflt(false), write::when_true),
      field<&core::TemplateText::italic>("italic", dflt(false), write::when_true),
      field<&core::TemplateText::tracking>("tracking", optional_may_end, write::when_present),
      field<&core::TemplateText::line_height>("line_height", optional_may_end, write::when_present),
      field<&core::TemplateText::valign>("valign", dflt(core::VAlign::Top), write::unless_eq(core::VAlign::Top)),
      field<&core::TemplateText::runs>("runs", dflt(), write::unless_empty),
      field<&core::TemplateText::underline>("underline", dflt(false), write::when_true),
      field<&core::TemplateText::highlight>("highlight", optional_may_end, write::when_present),
      field<&core::TemplateText::paragraphs>("paragraphs", dflt(), write::unless_empty));
};

template <>
struct Codec<core::TemplateShape> {
  static constexpr std::string_view name = "TemplateShape";
  static constexpr auto fields = std::make_tuple(
      field<&core::TemplateShape::shape>("shape"),
      field<&core::TemplateShape::fill>("fill", optional_may_end, write::null_when_absent),
      field<&core::TemplateShape::stroke_dash>("stroke_dash", optional_may_end, write::when_present),
      field<&core::TemplateShape::path>("path", optional_may_end, write::when_present),
      field<&core::TemplateShape::fill_gradient>("fill_gradient", optional_may_end, write::when_present),
      field<&core::TemplateShape::shadow>("shadow", optional_may_end, write::when_present),
      field<&core::TemplateShape::stroke>("stroke", optional_may_end, write::null_when_absent),
      field<&core::TemplateShape::corner_radius>("corner_radius", dflt(0.0)),
      field<&core::TemplateShape::marker_start>("marker_start", optional_may_end, write::when_present),
      field<&core::TemplateShape::marker_end>("marker_end", optional_may_end, write::when_present));
};

template <>
struct Codec<core::TemplateImage> {
  static constexpr std::string_view name = "TemplateImage";
  static constexpr auto fields = std::make_tuple(
      field<&core::TemplateImage::asset>("asset"),
      field<&core::TemplateImage::fit>("fit", dflt(core::ImageFit::Fill), write::unless_eq(core::ImageFit::Fill)),
      field<&core::TemplateImage::crop>("crop", optional_may_end, write::when_present),
      field<&core::TemplateImage::corner_radius>("corner_radius", optional_may_end, write::when_present),
      field<&core::TemplateImage::mask>("mask", dflt(core::ImageMask::None), write::unless_eq(core::ImageMask::None)),
      field<&core::TemplateImage::filter>("filter", optional_may_end, write::when_present),
      field<&core::TemplateImage::blend>("blend", dflt(core::BlendMode::Normal),
                                         write::unless_eq(core::BlendMode::Normal)));
};

template <>
struct Codec<core::TemplateDecor> {
  static constexpr std::string_view name = "TemplateDecor";
  static constexpr auto fields =
      std::make_tuple(field<&core::TemplateDecor::motif>("motif"), field<&core::TemplateDecor::color>("color"),
                      field<&core::TemplateDecor::stroke_width>("stroke_width", dflt(1.5)),
                      field<&core::TemplateDecor::density>("density", dflt(std::uint32_t{12})));
};

template <>
struct Codec<core::TemplateIcon> {
  static constexpr std::string_view name = "TemplateIcon";
  static constexpr auto fields =
      std::make_tuple(field<&core::TemplateIcon::name>("name"), field<&core::TemplateIcon::color>("color"),
                      field<&core::TemplateIcon::stroke_width>("stroke_width", dflt(2.0)));
};

template <>
struct Codec<core::TemplateKind> {
  static constexpr std::string_view name = "TemplateKind";
  static constexpr auto tagging = internally_tagged("type");
  static constexpr auto variants = std::make_tuple(
      newtype_variant<core::TemplateText>("text", "Text"), newtype_variant<core::TemplateShape>("shape", "Shape"),
      newtype_variant<core::TemplateImage>("image", "Image"), newtype_variant<core::TemplateChart>("chart", "Chart"),
      newtype_variant<core::TemplateDecor>("decor", "Decor"), newtype_variant<core::TemplateIcon>("icon", "Icon"),
      newtype_variant<core::TemplateTable>("table", "Table"));
};

// A number, or the string "fill".
template <>
struct Codec<core::TemplateDimension> {
  [[nodiscard]] static Result<void> read(Source& source, core::TemplateDimension& out);
  static void write_text(TextWriter& writer, const core::TemplateDimension& dimension);
  static Value to_value(const core::TemplateDimension& dimension);
};

template <>
struct Codec<core::TemplateTransform> {
  static constexpr std::string_view name = "TemplateTransform";
  static constexpr auto fields =
      std::make_tuple(field<&core::TemplateTransform::x>("x"), field<&core::TemplateTransform::y>("y"),
                      field<&core::TemplateTransform::w>("w"), field<&core::TemplateTransform::h>("h"),
                      field<&core::TemplateTransform::rotation>("rotation", dflt(0.0)));
};

template <>
struct Codec<core::TemplateItem> {
  static constexpr std::string_view name = "TemplateItem";
  static constexpr auto fields = std::make_tuple(
      field<&core::TemplateItem::key>("key"), field<&core::TemplateItem::transform>("transform"),
      field<&core::TemplateItem::opacity>("opacity", dflt(1.0f)),
      field<&core::TemplateItem::locked>("locked", dflt(false)), field<&core::TemplateItem::kind>("kind"));
};

template <>
struct Codec<core::Zone> {
  static constexpr std::string_view name = "Zone";
  static constexpr auto fields = std::make_tuple(field<&core::Zone::x>("x"), field<&core::Zone::y>("y"),
                                                 field<&core::Zone::w>("w"), field<&core::Zone::h>("h"));
};

template <>
struct Codec<core::Direction> {
  static constexpr auto spellings =
      spelling_table<core::Direction>({{core::Direction::Row, "row"}, {core::Direction::Column, "column"}});
};

template <>
struct Codec<core::RepeatZone> {
  static constexpr std::string_view name = "RepeatZone";
  static constexpr auto fields =
      std::make_tuple(field<&core::RepeatZone::slot>("slot"), field<&core::RepeatZone::zone>("zone"),
                      field<&core::RepeatZone::direction>("direction"), field<&core::RepeatZone::gap>("gap", dflt(0.0)),
                      field<&core::RepeatZone::elements>("elements"));
};

// Read from the element's whole value: {"repeat": zone} or an item.
template <>
struct Codec<core::TemplateElement> {
  [[nodiscard]] static Result<void> read(Source& source, core::TemplateElement& out);
  static void write_text(TextWriter& writer, const core::TemplateElement& element);
  static Value to_value(const core::TemplateElement& element);
};

template <>
struct Codec<core::Template> {
  static constexpr std::string_view name = "Template";
  static constexpr auto fields =
      std::make_tuple(field<&core::Template::format_version>("format_version"), field<&core::Template::id>("id"),
                      field<&core::Template::name>("name"),
                      field<&core::Template::description>("description", optional_may_end, write::when_present),
                      field<&core::Template::size>("size", dflt(core::default_slide_size)),
                      field<&core::Template::slots>("slots", dflt()), field<&core::Template::elements>("elements"));
};

}  // namespace lumivale::json

// Reading and writing templates whole, compiled once in template_json.cpp.
#include "lumivale/core/model/json/template_json_calls.hpp"

// Compiled once, one family to a file: the template's reader in
// template_document_json.cpp and its writers in template_json.cpp, elements in
// template_element_json.cpp, items, transforms and zones in template_item_json.cpp,
// repeat zones in template_repeat_zone_json.cpp, the kind union in
// template_kind_union_json.cpp, the rest in template_slots_json.cpp,
// template_kinds_json.cpp, template_shape_kinds_json.cpp and template_styles_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::Template)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateItem)
LUMIVALE_JSON_EXTERN_RECORD(core::RepeatZone)
LUMIVALE_JSON_EXTERN_CODEC(core::TemplateKind)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateTransform)
LUMIVALE_JSON_EXTERN_RECORD(core::Zone)
LUMIVALE_JSON_EXTERN_CODEC(core::SlotDef)
LUMIVALE_JSON_EXTERN_RECORD(core::TextSlot)
LUMIVALE_JSON_EXTERN_RECORD(core::TextListSlot)
LUMIVALE_JSON_EXTERN_RECORD(core::ListSlot)
LUMIVALE_JSON_EXTERN_RECORD(core::DataSlot)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateRun)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateText)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateShape)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateImage)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateStroke)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateShadow)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateGradient)
LUMIVALE_JSON_EXTERN_CODEC(core::TemplateImageFilter)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateDecor)
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateIcon)
