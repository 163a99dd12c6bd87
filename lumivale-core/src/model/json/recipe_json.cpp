#include "lumivale/core/model/json/recipe_json.hpp"

#include <array>
#include <optional>
#include <string>

#include "lumivale/base/try.hpp"

namespace lumivale::core {
namespace {

// A target as stored, before its kind is chosen; nothing writes it.
struct TargetWire {
  std::string kind;
  SlideId slide;
  std::optional<std::string> key;  // null reads as absent
  std::optional<ElementId> element;
};

constexpr std::array<std::string_view, 2> target_kinds{"template", "element"};

}  // namespace
}  // namespace lumivale::core

namespace lumivale::json {

template <>
struct Codec<core::TargetWire> {
  static constexpr std::string_view name = "Wire";
  static constexpr auto fields =
      std::make_tuple(field<&core::TargetWire::kind>("kind"), field<&core::TargetWire::slide>("slide"),
                      field<&core::TargetWire::key>("key"), field<&core::TargetWire::element>("element"));
};

Value Codec<core::ProtectedTarget>::to_value(const core::ProtectedTarget& target) {
  Object object;
  if (const auto* of_template = std::get_if<core::ProtectedTarget::Template>(&target)) {
    object.insert("kind", Value("template"));
    object.insert("slide", detail::make_value(of_template->slide));
    object.insert("key", Value(of_template->key));
  } else {
    const auto& of_element = std::get<core::ProtectedTarget::Element>(target);
    object.insert("kind", Value("element"));
    object.insert("slide", detail::make_value(of_element.slide));
    object.insert("element", detail::make_value(of_element.element));
  }
  return Value(std::move(object));
}

}  // namespace lumivale::json

namespace lumivale::core {

json::Result<ProtectedTarget> json_read_protected_target(json::Source& source) {
  auto wire = LUMIVALE_TRY(json::read<TargetWire>(source));
  if (wire.kind == "template") {
    if (!wire.key) return std::unexpected(source.fix(json::msg::missing_field("key")));
    return ProtectedTarget::Template{wire.slide, std::move(*wire.key)};
  }
  if (wire.kind == "element") {
    if (!wire.element) return std::unexpected(source.fix(json::msg::missing_field("element")));
    return ProtectedTarget::Element{wire.slide, *wire.element};
  }
  return std::unexpected(source.fix(json::msg::unknown_variant(wire.kind, target_kinds)));
}

void json_write_protected_target(json::TextWriter& writer, const ProtectedTarget& target) {
  writer.begin_object();
  if (const auto* of_template = std::get_if<ProtectedTarget::Template>(&target)) {
    writer.key("kind");
    writer.string("template");
    writer.key("slide");
    json::write_text(writer, of_template->slide);
    writer.key("key");
    writer.string(of_template->key);
  } else {
    const auto& of_element = std::get<ProtectedTarget::Element>(target);
    writer.key("kind");
    writer.string("element");
    writer.key("slide");
    json::write_text(writer, of_element.slide);
    writer.key("element");
    json::write_text(writer, of_element.element);
  }
  writer.end_object();
}

json::Result<DocumentProtections> parse_document_protections_text(std::string_view text) {
  return json::from_text<DocumentProtections>(text);
}

void json_write_pretty_field_protected_blocks(json::TextWriter& writer, std::string_view name,
                                              std::span<const ProtectedBlock> blocks) {
  writer.key(name);
  writer.begin_array();
  for (const ProtectedBlock& block : blocks) json::write_text(writer, block);
  writer.end_array();
}

}  // namespace lumivale::core
