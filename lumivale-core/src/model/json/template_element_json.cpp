// The codec of template elements, an item or a repeat zone, apart from
// template_json.cpp so that no one file compiles them all.
#include "lumivale/core/model/json/template_json.hpp"

#include "lumivale/base/try.hpp"

namespace lumivale::core {
namespace {

json::Value template_element_to_json_value(const TemplateElement& element) {
  if (const auto* zone = element.zone()) {
    json::Object object;
    object.insert("repeat", json::to_value(*zone));
    return json::Value(std::move(object));
  }
  return json::to_value(*element.item());
}

json::Result<TemplateElement> read_template_element_from_value(const json::Value& value) {
  // Whatever else the object holds, a "repeat" member makes it a zone.
  if (const json::Value* zone = value.find("repeat")) {
    auto read = LUMIVALE_TRY(json::from_value<RepeatZone>(*zone));
    return TemplateElement(std::move(read));
  }
  auto read = LUMIVALE_TRY(json::from_value<TemplateItem>(value));
  return TemplateElement(std::move(read));
}

}  // namespace
}  // namespace lumivale::core

namespace lumivale::json {

Result<void> Codec<core::TemplateElement>::read(Source& source, core::TemplateElement& out) {
  auto tree = LUMIVALE_TRY(source.value_tree());
  auto element = core::read_template_element_from_value(tree);
  if (!element) return std::unexpected(source.fix(std::move(element).error()));
  out = std::move(*element);
  return {};
}

void Codec<core::TemplateElement>::write_text(TextWriter& writer, const core::TemplateElement& element) {
  if (const auto* zone = element.zone()) {
    writer.begin_object();
    writer.key("repeat");
    detail::write_value(writer, *zone);
    writer.end_object();
  } else {
    detail::write_value(writer, *element.item());
  }
}

Value Codec<core::TemplateElement>::to_value(const core::TemplateElement& element) {
  return core::template_element_to_json_value(element);
}

}  // namespace lumivale::json
