#include "lumivale/core/model/json/element_json.hpp"

namespace lumivale::json {

Result<void> Codec<core::RunHighlight>::read(Source& source, core::RunHighlight& out) {
  auto is_null = source.take_null();
  if (!is_null) return std::unexpected(std::move(is_null).error());
  if (*is_null) {
    out = core::RunHighlight::none();
    return {};
  }
  core::Color color;
  if (auto r = detail::read_value(source, color); !r) return r;
  out = core::RunHighlight::of(color);
  return {};
}

void Codec<core::RunHighlight>::write_text(TextWriter& writer, const core::RunHighlight& highlight) {
  if (highlight.state == core::RunHighlight::State::Color) {
    detail::write_value(writer, highlight.color);
  } else {
    writer.null();
  }
}

Value Codec<core::RunHighlight>::to_value(const core::RunHighlight& highlight) {
  if (highlight.state == core::RunHighlight::State::Color) return detail::make_value(highlight.color);
  return Value();
}

Result<void> Codec<core::ElementKind>::read(Source& source, core::ElementKind& out) {
  // A kind is settled from its whole object: repeated keys collapse, and an
  // unknown kind keeps exactly what was read.
  auto tree = source.value_tree();
  if (!tree) return std::unexpected(std::move(tree).error());
  auto kind = core::element_kind_from_json_value(std::move(*tree));
  if (!kind) return std::unexpected(source.fix(std::move(kind).error()));
  out = std::move(*kind);
  return {};
}

void Codec<core::ElementKind>::write_text(TextWriter& writer, const core::ElementKind& kind) {
  core::json_write_element_kind(writer, kind);
}

Value Codec<core::ElementKind>::to_value(const core::ElementKind& kind) {
  return core::element_kind_to_json_value(kind);
}

}  // namespace lumivale::json

namespace lumivale::core {
namespace {

bool is_known_tag(std::string_view tag) {
  for (std::string_view known : {"text", "shape", "image", "chart", "decor", "icon", "table"}) {
    if (tag == known) return true;
  }
  return false;
}

}  // namespace

json::Value element_to_json_value(const Element& element) { return json::to_value(element); }

void json_write_element(json::TextWriter& writer, const Element& element) { json::write_text(writer, element); }

json::Result<Element> element_from_json_value(const json::Value& value) { return json::from_value<Element>(value); }

json::Value element_kind_to_json_value(const ElementKind& kind) {
  if (const auto* known = kind.known()) return json::to_value(*known);
  return std::get<UnknownElementKind>(kind.value).object;
}

void json_write_element_kind(json::TextWriter& writer, const ElementKind& kind) {
  if (const auto* known = kind.known()) {
    json::write_text(writer, *known);
  } else {
    writer.value(std::get<UnknownElementKind>(kind.value).object);
  }
}

json::Result<ElementKind> element_kind_from_json_value(json::Value value) {
  const json::Value* tag = value.find("type");
  if (tag == nullptr || !tag->is_string()) {
    return std::unexpected(json::msg::custom(std::string(missing_kind_tag_message)));
  }
  if (!is_known_tag(tag->as_string())) return ElementKind(UnknownElementKind{std::move(value)});
  auto known = json::from_value<KnownElementKind>(std::move(value));
  if (!known) return std::unexpected(std::move(known).error());
  return ElementKind(std::move(*known));
}

}  // namespace lumivale::core
