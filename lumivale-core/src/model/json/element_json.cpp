// The writers of elements, their kinds and text runs; their readers are in
// element_reader_json.cpp and element_kind_reader_json.cpp.
#include "lumivale/core/model/json/element_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::Element)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::TextRun)

namespace lumivale::json {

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

std::string element_to_text(const Element& element, json::Layout layout) { return json::to_text(element, layout); }

std::string elements_to_text(const std::vector<Element>& elements, json::Layout layout) {
  return json::to_text(elements, layout);
}

json::Value elements_to_value(const std::vector<Element>& elements) { return json::to_value(elements); }

std::string element_kind_to_text(const ElementKind& kind, json::Layout layout) { return json::to_text(kind, layout); }

json::Value element_kind_to_value(const ElementKind& kind) { return json::to_value(kind); }

}  // namespace lumivale::core
