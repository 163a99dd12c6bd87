// The codecs of template items and of where they stand (transforms, dimensions
// and zones), apart from template_json.cpp so that no one file compiles them all.
#include "lumivale/core/model/json/template_json.hpp"

#include "lumivale/base/try.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateItem)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::TemplateTransform)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Zone)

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

}  // namespace lumivale::json
