#include "lumivale/core/model/json/values_json.hpp"

#include "lumivale/base/try.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::Color)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Size)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Rect)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Transform)

namespace lumivale::core::json_forms {

json::Result<void> read_ulid(json::Source& source, Ulid& out) {
  auto found = LUMIVALE_TRY(source.take_scalar());
  if (found.kind != json::Scalar::Kind::String) {
    return std::unexpected(json::wrong_type(source, found, "a string"));
  }
  auto id = ulid::from_text(found.string);
  if (!id) return std::unexpected(source.fix(json::msg::custom(std::string(ulid::display(id.error())))));
  out = *id;
  return {};
}

void write_ulid(json::TextWriter& writer, const Ulid& id) { writer.string(ulid::to_text(id)); }

json::Value ulid_value(const Ulid& id) { return json::Value(ulid::to_text(id)); }

}  // namespace lumivale::core::json_forms
