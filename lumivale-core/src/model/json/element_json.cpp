#include "lumivale/core/model/json/element_json.hpp"

#include "lumivale/base/try.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::Element)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TextRun)

namespace lumivale::core {
namespace {

constexpr std::string_view missing_kind_tag_message = "element kind: missing \"type\" tag";

bool is_known_tag(std::string_view tag) {
  for (std::string_view known : {"text", "shape", "image", "chart", "decor", "icon", "table"}) {
    if (tag == known) return true;
  }
  return false;
}

// A kind is settled from its whole object: repeated keys collapse, and an
// unknown kind keeps exactly what was read. The tree is given up: what the
// kind keeps whole moves out of it.
json::Result<ElementKind> element_kind_from_json_value(json::Value value) {
  const json::Value* tag = value.find("type");
  if (tag == nullptr || !tag->is_string()) {
    return std::unexpected(json::msg::custom(std::string(missing_kind_tag_message)));
  }
  if (!is_known_tag(tag->as_string())) return ElementKind(UnknownElementKind{std::move(value)});
  auto known = LUMIVALE_TRY(json::from_value<KnownElementKind>(std::move(value)));
  return ElementKind(std::move(known));
}

}  // namespace
}  // namespace lumivale::core

namespace lumivale::json {

Result<void> Codec<core::ElementKind>::read(Source& source, core::ElementKind& out) {
  auto tree = LUMIVALE_TRY(source.value_tree());
  auto kind = core::element_kind_from_json_value(std::move(tree));
  if (!kind) return std::unexpected(source.fix(std::move(kind).error()));
  out = std::move(*kind);
  return {};
}

void Codec<core::ElementKind>::write_text(TextWriter& writer, const core::ElementKind& kind) {
  if (const auto* known = kind.known()) {
    detail::write_value(writer, *known);
  } else {
    writer.value(std::get<core::UnknownElementKind>(kind.value).object);
  }
}

Value Codec<core::ElementKind>::to_value(const core::ElementKind& kind) {
  if (const auto* known = kind.known()) return detail::make_value(*known);
  return std::get<core::UnknownElementKind>(kind.value).object;
}

}  // namespace lumivale::json

namespace lumivale::core {

json::Result<Element> element_from_text(std::string_view text) { return json::from_text<Element>(text); }

json::Result<std::vector<Element>> elements_from_text(std::string_view text) {
  return json::from_text<std::vector<Element>>(text);
}

std::string element_to_text(const Element& element, json::Layout layout) { return json::to_text(element, layout); }

std::string elements_to_text(const std::vector<Element>& elements, json::Layout layout) {
  return json::to_text(elements, layout);
}

json::Value elements_to_value(const std::vector<Element>& elements) { return json::to_value(elements); }

std::string element_kind_to_text(const ElementKind& kind, json::Layout layout) { return json::to_text(kind, layout); }

json::Value element_kind_to_value(const ElementKind& kind) { return json::to_value(kind); }

}  // namespace lumivale::core
