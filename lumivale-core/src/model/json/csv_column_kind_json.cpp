#include "lumivale/core/model/json/csv_column_kind_json.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/base/try.hpp"

namespace lumivale::core::json_forms {
namespace {

// The members as read, before the kind is chosen; nothing writes it.
struct Wire {
  std::string type;
  std::optional<bool> required;  // null reads as absent
};

constexpr std::array<std::string_view, 2> spellings{"text", "number"};

}  // namespace
}  // namespace lumivale::core::json_forms

namespace lumivale::json {

template <>
struct Codec<core::json_forms::Wire> {
  static constexpr std::string_view name = "Wire";
  static constexpr auto fields = std::make_tuple(field<&core::json_forms::Wire::type>("type"),
                                                 field<&core::json_forms::Wire::required>("required"));
};

}  // namespace lumivale::json

namespace lumivale::core::json_forms {

json::Result<CsvColumnKind> read_csv_column_kind(json::Source& source) {
  auto wire = LUMIVALE_TRY(json::read<Wire>(source));
  if (wire.type == "text") {
    if (!wire.required) return std::unexpected(source.fix(json::msg::missing_field("required")));
    return CsvColumnKind::Text{*wire.required};
  }
  if (wire.type == "number") return CsvColumnKind::Number{};
  return std::unexpected(source.fix(json::msg::unknown_variant(wire.type, spellings)));
}

void write_csv_column_kind(json::TextWriter& writer, const CsvColumnKind& kind) {
  writer.begin_object();
  if (const auto* text = std::get_if<CsvColumnKind::Text>(&kind)) {
    writer.key("type");
    writer.string("text");
    writer.key("required");
    writer.boolean(text->required);
  } else {
    writer.key("type");
    writer.string("number");
  }
  writer.end_object();
}

json::Value csv_column_kind_value(const CsvColumnKind& kind) {
  json::Object object;
  if (const auto* text = std::get_if<CsvColumnKind::Text>(&kind)) {
    object.insert("type", json::Value("text"));
    object.insert("required", json::Value(text->required));
  } else {
    object.insert("type", json::Value("number"));
  }
  return json::Value(std::move(object));
}

}  // namespace lumivale::core::json_forms
