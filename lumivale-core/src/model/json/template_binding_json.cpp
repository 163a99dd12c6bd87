#include "lumivale/core/model/json/template_binding_json.hpp"

#include "lumivale/base/try.hpp"

namespace lumivale::core::json_forms {

json::Result<void> LiteralTrue::read(json::Source& source, bool& out) {
  auto found = LUMIVALE_TRY(source.take_scalar());
  if (found.kind != json::Scalar::Kind::Bool) {
    return std::unexpected(json::wrong_type(source, found, "the literal true"));
  }
  if (!found.boolean) {
    return std::unexpected(source.fix(json::msg::invalid_value(found.unexpected(), "the literal true")));
  }
  out = true;
  return {};
}

}  // namespace lumivale::core::json_forms
