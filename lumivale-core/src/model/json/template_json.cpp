#include "lumivale/core/model/json/template_json.hpp"

#include "lumivale/base/try.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::Template)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateItem)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::RepeatZone)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::TemplateKind)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateTransform)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Zone)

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

Result<void> Codec<core::TemplateDimension>::read(Source& source, core::TemplateDimension& out) {
  auto found = LUMIVALE_TRY(source.take_scalar());
  switch (found.kind) {
    case Scalar::Kind::U64:
      out = static_cast<double>(found.u64);
      return {};
    case Scalar::Kind::I64:
      out = static_cast<double>(found.i64);
      return {};
    case Scalar::Kind::F64:
      out = found.f64;
      return {};
    case Scalar::Kind::String:
      if (found.string == "fill") {
        out = core::TemplateDimension::fill();
        return {};
      }
      return std::unexpected(source.fix(
          msg::custom("invalid dimension " + quote_for_message(found.string) + ": expected a number or \"fill\"")));
    default:
      return std::unexpected(source.fix(msg::no_variant_matched("Repr")));
  }
}

void Codec<core::TemplateDimension>::write_text(TextWriter& writer, const core::TemplateDimension& dimension) {
  if (const double* number = dimension.number()) {
    writer.f64(*number);  // null when not finite
  } else {
    writer.string("fill");
  }
}

Value Codec<core::TemplateDimension>::to_value(const core::TemplateDimension& dimension) {
  if (const double* number = dimension.number()) return Value(*number);
  return Value("fill");
}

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

namespace lumivale::core {

std::string template_file_text(const Template& tmpl) { return json::to_text(tmpl, json::Layout::Pretty); }

json::Result<Template> template_from_text(std::string_view text) { return json::from_text<Template>(text); }

json::Result<Template> template_from_value(const json::Value& value) { return json::from_value<Template>(value); }

std::string template_to_text(const Template& tmpl, json::Layout layout) { return json::to_text(tmpl, layout); }

json::Value template_to_value(const Template& tmpl) { return json::to_value(tmpl); }

json::Result<TemplateKind> template_kind_from_value(const json::Value& value) {
  return json::from_value<TemplateKind>(value);
}

std::string template_kind_to_text(const TemplateKind& kind, json::Layout layout) { return json::to_text(kind, layout); }

}  // namespace lumivale::core
