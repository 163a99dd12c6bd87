#include "lumivale/core/model/json/data_source_json.hpp"

namespace lumivale::core {

json::Result<CsvSnapshot> parse_csv_snapshot_text(std::string_view text) { return json::from_text<CsvSnapshot>(text); }

json::Result<DataAggregate> parse_data_aggregate_text(std::string_view text) {
  return json::from_text<DataAggregate>(text);
}

json::Result<std::vector<DataSeriesColumns>> parse_data_series_columns_text(std::string_view text) {
  return json::from_text<std::vector<DataSeriesColumns>>(text);
}

json::Result<DataTarget> parse_data_target_text(std::string_view text) { return json::from_text<DataTarget>(text); }

std::string csv_options_json(const CsvOptions& options) { return json::to_text(options); }

std::string csv_mapping_json(const CsvMapping& mapping) { return json::to_text(mapping); }

std::string csv_column_json(const CsvColumn& column) { return json::to_text(column); }

std::string csv_column_kind_json(const CsvColumnKind& kind) { return json::to_text(kind); }

std::string csv_snapshot_json(const CsvSnapshot& snapshot) { return json::to_text(snapshot); }

std::string data_target_json(const DataTarget& target) { return json::to_text(target); }

}  // namespace lumivale::core
