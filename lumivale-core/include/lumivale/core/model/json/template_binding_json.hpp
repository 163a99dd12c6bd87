// JSON forms of template bindings, slot values, overrides, chart label styles
// and template colours. Slot values, colours, overrides and a slide's template
// field carry no tag: their forms are tried in a fixed order.
#pragma once

#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/core/model/template_binding.hpp"

namespace lumivale::core::json_forms {

// The "deleted" marker of a delete override: only the literal true.
struct LiteralTrue {
  [[nodiscard]] static json::Result<void> read(json::Source& source, bool& out);
  static void write_text(json::TextWriter& writer, const bool&) { writer.boolean(true); }
  static json::Value to_value(const bool&) { return json::Value(true); }
};

}  // namespace lumivale::core::json_forms

namespace lumivale::json {

template <>
struct Codec<core::ColorRef> {
  static constexpr std::string_view name = "ColorRef";
  static constexpr auto tagging = untagged;
  static constexpr auto variants = std::make_tuple(alternative<core::Color>(), alternative<std::string>());
};

template <>
struct Codec<core::SlotValue> {
  static constexpr std::string_view name = "SlotValue";
  static constexpr auto tagging = untagged;
  static constexpr auto variants =
      std::make_tuple(alternative<std::string>(), alternative<std::vector<core::SlotRecord>>(),
                      alternative<std::vector<std::string>>());
};

template <>
struct Codec<core::PropOverride> {
  static constexpr std::string_view name = "PropOverride";
  static constexpr Unknown unknown = Unknown::Refuse;
  static constexpr auto fields =
      std::make_tuple(field<&core::PropOverride::key>("key"), field<&core::PropOverride::prop>("prop"),
                      field<&core::PropOverride::value>("value"));
};

namespace detail {
// The delete marker has no member of its own: it is always true.
inline bool delete_marker(const core::DeleteOverride&) { return true; }
inline void set_delete_marker(core::DeleteOverride&, bool&&) {}
}  // namespace detail

template <>
struct Codec<core::DeleteOverride> {
  static constexpr std::string_view name = "DeleteOverride";
  static constexpr Unknown unknown = Unknown::Refuse;
  static constexpr auto fields =
      std::make_tuple(field<&core::DeleteOverride::key>("key"),
                      field("deleted", accessor(&detail::delete_marker, &detail::set_delete_marker),
                            with<core::json_forms::LiteralTrue>));
};

template <>
struct Codec<core::Override> {
  static constexpr std::string_view name = "Override";
  static constexpr auto tagging = untagged;
  static constexpr auto variants =
      std::make_tuple(alternative<core::PropOverride>(), alternative<core::DeleteOverride>());
};

template <>
struct Codec<core::ChartLabels> {
  static constexpr std::string_view name = "ChartLabels";
  static constexpr auto fields =
      std::make_tuple(field<&core::ChartLabels::label_color>("label_color", optional_may_end, write::when_present),
                      field<&core::ChartLabels::font_family>("font_family", dflt(), write::unless_empty),
                      field<&core::ChartLabels::decimal_separator>("decimal_separator", dflt(), write::unless_empty),
                      field<&core::ChartLabels::theme_palette>("theme_palette", dflt(false), write::when_true));
};

template <>
struct Codec<core::TemplateBinding> {
  static constexpr std::string_view name = "TemplateBinding";
  static constexpr auto fields = std::make_tuple(
      field<&core::TemplateBinding::pack>("pack"), field<&core::TemplateBinding::id>("id"),
      field<&core::TemplateBinding::theme_id>("theme_id", optional_may_end, write::when_present),
      field<&core::TemplateBinding::theme_revision_id>("theme_revision_id", optional_may_end, write::when_present),
      field<&core::TemplateBinding::slots>("slots", dflt(), write::unless_empty),
      field<&core::TemplateBinding::overrides>("overrides", dflt(), write::unless_empty),
      field<&core::TemplateBinding::chart_labels>("chart_labels", dflt(), write::unless_empty));
};

// A value that is no binding is kept as it is: reading never fails.
template <>
struct Codec<core::SlideTemplate> {
  static constexpr std::string_view name = "SlideTemplate";
  static constexpr auto tagging = untagged;
  static constexpr auto variants = std::make_tuple(alternative<core::TemplateBinding>(), alternative<json::Value>());
};

}  // namespace lumivale::json

// Reading and writing bindings and slot values whole, compiled once in template_binding_json.cpp.
#include "lumivale/core/model/json/template_binding_json_calls.hpp"

// Compiled once, in template_binding_json.cpp.
LUMIVALE_JSON_EXTERN_RECORD(core::TemplateBinding)
LUMIVALE_JSON_EXTERN_RECORD(core::ChartLabels)
LUMIVALE_JSON_EXTERN_CODEC(core::SlideTemplate)
LUMIVALE_JSON_EXTERN_CODEC(core::SlotValue)
LUMIVALE_JSON_EXTERN_CODEC(core::Override)
LUMIVALE_JSON_EXTERN_CODEC(core::ColorRef)
