#include "lumivale/core/model/json/template_binding_json.hpp"

namespace lumivale::core::json_forms {

json::Result<void> LiteralTrue::read(json::Source& source, bool& out) {
  auto found = source.take_scalar();
  if (!found) return std::unexpected(std::move(found).error());
  if (found->kind != json::Scalar::Kind::Bool) {
    return std::unexpected(json::wrong_type(source, *found, "the literal true"));
  }
  if (!found->boolean) {
    return std::unexpected(source.fix(json::msg::invalid_value(found->unexpected(), "the literal true")));
  }
  out = true;
  return {};
}

}  // namespace lumivale::core::json_forms
