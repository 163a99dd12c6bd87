#include "lumivale/crdt/values.hpp"

#include <vector>

#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/template_binding_json.hpp"
#include "lumivale/crdt/records_json.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt {

std::optional<std::string> text_of_value(const OptionalValue& value) {
  if (!value) return std::nullopt;
  const std::string* text = value->as_string();
  if (text == nullptr) return std::nullopt;
  return *text;
}

std::optional<std::string> text_content_of_value(const ydoc::ReadTxn& txn, const OptionalValue& value) {
  if (!value) return std::nullopt;
  std::optional<ydoc::TextRef> text = value->as_text();
  if (!text) return std::nullopt;
  return text->to_string(txn);
}

std::optional<double> number_of_value(const OptionalValue& value) {
  if (!value) return std::nullopt;
  return value->as_number();
}

std::optional<bool> bool_of_value(const OptionalValue& value) {
  if (!value) return std::nullopt;
  return value->as_bool();
}

std::optional<std::string> read_text_field(const ydoc::ReadTxn& txn, const ydoc::MapRef& map, std::string_view key) {
  return text_of_value(map.get(txn, key));
}

std::optional<core::Ulid> parse_ulid_text(std::string_view text) {
  auto id = ulid::from_text(text);
  if (!id) return std::nullopt;
  return *id;
}

template <class T>
std::optional<T> read_json_field(const OptionalValue& value) {
  if (!value) return std::nullopt;
  const std::string* text = value->as_string();
  if (text == nullptr) return std::nullopt;
  auto parsed = json::from_text<T>(*text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

template std::optional<json::Value> read_json_field<json::Value>(const OptionalValue&);
template std::optional<core::ChartLabels> read_json_field<core::ChartLabels>(const OptionalValue&);
template std::optional<core::ElementKind> read_json_field<core::ElementKind>(const OptionalValue&);
template std::optional<core::SlotValue> read_json_field<core::SlotValue>(const OptionalValue&);
template std::optional<std::vector<core::ThemeSnapshot>> read_json_field<std::vector<core::ThemeSnapshot>>(
    const OptionalValue&);
template std::optional<core::Ulid> read_json_field<core::Ulid>(const OptionalValue&);
template std::optional<core::Theme> read_json_field<core::Theme>(const OptionalValue&);
template std::optional<core::Size> read_json_field<core::Size>(const OptionalValue&);
template std::optional<core::BackgroundImage> read_json_field<core::BackgroundImage>(const OptionalValue&);
template std::optional<core::Background> read_json_field<core::Background>(const OptionalValue&);
template std::optional<core::PathData> read_json_field<core::PathData>(const OptionalValue&);
template std::optional<ChartSeparator> read_json_field<ChartSeparator>(const OptionalValue&);
template std::optional<Group> read_json_field<Group>(const OptionalValue&);

}  // namespace lumivale::crdt
