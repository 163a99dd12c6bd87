// JSON forms of the style records and the named enumerations: strokes,
// shadows, gradients, paths, image filters, markers, font weights, alignments
// and the rest. Shape and marker kinds accept any name and keep custom ones.
// A record generic on its colour type has one codec for slides and templates;
// only its name in messages differs.
#pragma once

#include <type_traits>

#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/core/model/style.hpp"

namespace lumivale::core::json_forms {

// Any string; a name that is no spelling is kept as the custom kind.
[[nodiscard]] json::Result<void> read_shape_kind(json::Source& source, ShapeKind& out);
[[nodiscard]] json::Result<void> read_marker_kind(json::Source& source, MarkerKind& out);

}  // namespace lumivale::core::json_forms

namespace lumivale::json {

// The name in messages of a record generic on its colour type: its own for
// concrete colours, its template twin's for colour references.
template <class C>
constexpr std::string_view colored_name(std::string_view element_name, std::string_view template_name) {
  return std::is_same_v<C, core::Color> ? element_name : template_name;
}

template <class C>
struct Codec<core::BasicStroke<C>> {
  using Stroke = core::BasicStroke<C>;
  static constexpr std::string_view name = colored_name<C>("Stroke", "TemplateStroke");
  static constexpr auto fields = std::make_tuple(field<&Stroke::color>("color"), field<&Stroke::width>("width"));
};

template <class C>
struct Codec<core::BasicShadow<C>> {
  using Shadow = core::BasicShadow<C>;
  static constexpr std::string_view name = colored_name<C>("Shadow", "TemplateShadow");
  static constexpr auto fields = std::make_tuple(field<&Shadow::color>("color"), field<&Shadow::blur>("blur"),
                                                 field<&Shadow::dx>("dx"), field<&Shadow::dy>("dy"));
};

template <>
struct Codec<core::LinearGradient> {
  static constexpr std::string_view name = "Linear";
  static constexpr auto fields = std::make_tuple(field<&core::LinearGradient::angle>("angle"));
};

template <>
struct Codec<core::RadialGradient> {
  static constexpr std::string_view name = "Radial";
  static constexpr auto fields =
      std::make_tuple(field<&core::RadialGradient::cx>("cx"), field<&core::RadialGradient::cy>("cy"),
                      field<&core::RadialGradient::radius>("radius"));
};

template <>
struct Codec<core::GradientKind> {
  static constexpr std::string_view name = "GradientKind";
  static constexpr auto tagging = internally_tagged("type");
  static constexpr auto variants = std::make_tuple(struct_variant<core::LinearGradient>("linear", "Linear"),
                                                   struct_variant<core::RadialGradient>("radial", "Radial"));
};

template <class C>
struct Codec<core::BasicGradientStop<C>> {
  using Stop = core::BasicGradientStop<C>;
  static constexpr std::string_view name = colored_name<C>("GradientStop", "TemplateGradientStop");
  static constexpr auto fields = std::make_tuple(field<&Stop::offset>("offset"), field<&Stop::color>("color"));
};

template <class C>
struct Codec<core::BasicGradient<C>> {
  using Gradient = core::BasicGradient<C>;
  static constexpr std::string_view name = colored_name<C>("Gradient", "TemplateGradient");
  static constexpr auto fields = std::make_tuple(field<&Gradient::kind>("kind"), field<&Gradient::stops>("stops"));
};

template <>
struct Codec<core::MoveTo> {
  static constexpr std::string_view name = "MoveTo";
  static constexpr auto fields = std::make_tuple(field<&core::MoveTo::x>("x"), field<&core::MoveTo::y>("y"));
};

template <>
struct Codec<core::LineTo> {
  static constexpr std::string_view name = "LineTo";
  static constexpr auto fields = std::make_tuple(field<&core::LineTo::x>("x"), field<&core::LineTo::y>("y"));
};

template <>
struct Codec<core::CubicTo> {
  static constexpr std::string_view name = "CubicTo";
  static constexpr auto fields =
      std::make_tuple(field<&core::CubicTo::x1>("x1"), field<&core::CubicTo::y1>("y1"), field<&core::CubicTo::x2>("x2"),
                      field<&core::CubicTo::y2>("y2"), field<&core::CubicTo::x>("x"), field<&core::CubicTo::y>("y"));
};

template <>
struct Codec<core::PathCommand> {
  static constexpr std::string_view name = "PathCommand";
  static constexpr auto tagging = internally_tagged("op");
  static constexpr auto variants = std::make_tuple(
      struct_variant<core::MoveTo>("move_to", "MoveTo"), struct_variant<core::LineTo>("line_to", "LineTo"),
      struct_variant<core::CubicTo>("cubic_to", "CubicTo"), unit_variant<core::Close>("close", "Close"));
};

template <>
struct Codec<core::PathData> {
  static constexpr std::string_view name = "PathData";
  static constexpr auto fields = std::make_tuple(field<&core::PathData::commands>("commands"));
};

template <class C>
struct Codec<core::BasicDuotone<C>> {
  using Duotone = core::BasicDuotone<C>;
  static constexpr std::string_view name = colored_name<C>("Duotone", "TemplateDuotone");
  static constexpr auto fields =
      std::make_tuple(field<&Duotone::shadow>("shadow"), field<&Duotone::highlight>("highlight"));
};

template <class C>
struct Codec<core::BasicImageFilter<C>> {
  static constexpr std::string_view name = colored_name<C>("ImageFilter", "TemplateImageFilter");
  static constexpr auto tagging = internally_tagged("type");
  static constexpr auto variants = std::make_tuple(unit_variant<core::Grayscale>("grayscale", "Grayscale"),
                                                   struct_variant<core::BasicDuotone<C>>("duotone", "Duotone"));
};

template <>
struct Codec<core::ShapeKind> {
  [[nodiscard]] static Result<void> read(Source& source, core::ShapeKind& out) {
    return core::json_forms::read_shape_kind(source, out);
  }
  static void write_text(TextWriter& writer, const core::ShapeKind& kind) { writer.string(kind.name()); }
  static Value to_value(const core::ShapeKind& kind) { return Value(kind.name()); }
};

template <>
struct Codec<core::MarkerKind> {
  [[nodiscard]] static Result<void> read(Source& source, core::MarkerKind& out) {
    return core::json_forms::read_marker_kind(source, out);
  }
  static void write_text(TextWriter& writer, const core::MarkerKind& kind) { writer.string(kind.name()); }
  static Value to_value(const core::MarkerKind& kind) { return Value(kind.name()); }
};

template <>
struct Codec<core::Marker> {
  static constexpr std::string_view name = "Marker";
  static constexpr auto fields =
      std::make_tuple(field<&core::Marker::kind>("kind"),
                      // Drawing honours 0.25..4 only; hold the factor there from the start.
                      field<&core::Marker::scale>("scale", dflt(1.0), write::unless_eq(1.0), clamped(0.25, 4.0)));
};

template <>
struct Codec<core::FontWeight> {
  static constexpr auto spellings = spelling_table<core::FontWeight>({{core::FontWeight::Light, "light"},
                                                                      {core::FontWeight::Regular, "regular"},
                                                                      {core::FontWeight::Medium, "medium"},
                                                                      {core::FontWeight::Semibold, "semibold"},
                                                                      {core::FontWeight::Bold, "bold"}});
};

template <>
struct Codec<core::TextAlign> {
  static constexpr auto spellings = spelling_table<core::TextAlign>(
      {{core::TextAlign::Left, "left"}, {core::TextAlign::Center, "center"}, {core::TextAlign::Right, "right"}});
};

template <>
struct Codec<core::VAlign> {
  static constexpr auto spellings = spelling_table<core::VAlign>(
      {{core::VAlign::Top, "top"}, {core::VAlign::Center, "center"}, {core::VAlign::Bottom, "bottom"}});
};

template <>
struct Codec<core::ImageFit> {
  static constexpr auto spellings = spelling_table<core::ImageFit>(
      {{core::ImageFit::Fill, "fill"}, {core::ImageFit::Cover, "cover"}, {core::ImageFit::Contain, "contain"}});
};

template <>
struct Codec<core::ImageMask> {
  static constexpr auto spellings =
      spelling_table<core::ImageMask>({{core::ImageMask::None, "none"}, {core::ImageMask::Circle, "circle"}});
};

template <>
struct Codec<core::BlendMode> {
  static constexpr auto spellings = spelling_table<core::BlendMode>({{core::BlendMode::Normal, "normal"},
                                                                     {core::BlendMode::Multiply, "multiply"},
                                                                     {core::BlendMode::Screen, "screen"}});
};

template <>
struct Codec<core::DecorMotif> {
  static constexpr auto spellings = spelling_table<core::DecorMotif>({{core::DecorMotif::Topo, "topo"},
                                                                      {core::DecorMotif::Arcs, "arcs"},
                                                                      {core::DecorMotif::Rule, "rule"},
                                                                      {core::DecorMotif::Dots, "dots"},
                                                                      {core::DecorMotif::Grid, "grid"},
                                                                      {core::DecorMotif::Plus, "plus"},
                                                                      {core::DecorMotif::Hatch, "hatch"},
                                                                      {core::DecorMotif::Orbit, "orbit"}});
};

}  // namespace lumivale::json

// Compiled once, in style_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::Gradient)
LUMIVALE_JSON_EXTERN_RECORD(core::Stroke)
LUMIVALE_JSON_EXTERN_RECORD(core::Shadow)
LUMIVALE_JSON_EXTERN_RECORD(core::PathData)
LUMIVALE_JSON_EXTERN_RECORD(core::Marker)
LUMIVALE_JSON_EXTERN_CODEC(core::ImageFilter)
LUMIVALE_JSON_EXTERN_CODEC(core::GradientKind)
