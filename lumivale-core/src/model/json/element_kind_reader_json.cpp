// The reader of element kinds, apart from the element and text-run readers
// (element_reader_json.cpp): the known kinds' union is the larger part.
#include "lumivale/base/try.hpp"
#include "lumivale/core/model/json/element_json.hpp"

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

}  // namespace lumivale::json
