#include "lumivale/core/model/json/style_json.hpp"

#include "lumivale/base/try.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::Gradient)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Stroke)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Shadow)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::PathData)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Marker)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::ImageFilter)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::GradientKind)

namespace lumivale::core::json_forms {
namespace {

template <typename Kind, typename FromName>
json::Result<void> read_kind_name(json::Source& source, Kind& out, FromName from_name) {
  auto found = LUMIVALE_TRY(source.take_scalar());
  if (found.kind != json::Scalar::Kind::String) {
    return std::unexpected(json::wrong_type(source, found, "a string"));
  }
  out = from_name(found.string);
  return {};
}

}  // namespace

json::Result<void> read_shape_kind(json::Source& source, ShapeKind& out) {
  return read_kind_name(source, out, shape_kind_from_name);
}

json::Result<void> read_marker_kind(json::Source& source, MarkerKind& out) {
  return read_kind_name(source, out, marker_kind_from_name);
}

}  // namespace lumivale::core::json_forms
