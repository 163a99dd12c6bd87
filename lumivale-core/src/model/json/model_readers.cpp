// The named readers of whole lists and JSON trees. Those of small records and
// enumerations are in small_readers.cpp, those of template records in
// template_readers.cpp, apart so that no file compiles every model codec.
#include "lumivale/core/model/json/model_readers.hpp"

#include "lumivale/core/model/json/element_json.hpp"
#include "model_read.hpp"

namespace lumivale::core {

using model_read::read;
using model_read::read_in_form;

json::Result<std::vector<double>> value_read_f64_list_core(const json::Value& value) {
  return read<std::vector<double>>(value);
}

json::Result<std::vector<Column>> value_read_column_list_core(const json::Value& value) {
  return read<std::vector<Column>>(value);
}

json::Result<std::vector<std::vector<Cell>>> value_read_cell_rows_core(const json::Value& value) {
  return read<std::vector<std::vector<Cell>>>(value);
}

json::Result<std::vector<TextRun>> value_read_text_run_list_core(json::Value value) {
  return read<std::vector<TextRun>>(value);
}

json::Result<std::vector<TextParagraph>> value_read_paragraph_list_core(const json::Value& value) {
  return read<std::vector<TextParagraph>>(value);
}

json::Result<std::vector<Serie>> value_read_serie_list_core(const json::Value& value) {
  return read<std::vector<Serie>>(value);
}

json::Result<std::vector<std::string>> value_read_text_list_core(const json::Value& value) {
  return read<std::vector<std::string>>(value);
}

json::Result<std::vector<std::optional<Color>>> value_read_optional_color_list_core(const json::Value& value) {
  return read<std::vector<std::optional<Color>>>(value);
}

json::Result<json::Value> value_read_json_array_core(json::Value value) {
  return read_in_form<json::Value>(value, json::Value::Kind::Array, "a sequence");
}

json::Result<json::Value> value_read_json_object_core(json::Value value) {
  return read_in_form<json::Value>(value, json::Value::Kind::Object, "a map");
}

}  // namespace lumivale::core
