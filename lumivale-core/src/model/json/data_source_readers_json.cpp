// The readers of a data source's aggregates and series columns. Those of
// snapshots and targets are in csv_snapshot_reader_json.cpp and
// data_target_reader_json.cpp, the writers in data_source_json.cpp: each
// reader compiled alone keeps every file small.
#include "lumivale/core/model/json/data_source_json.hpp"

namespace lumivale::core {

json::Result<DataAggregate> parse_data_aggregate_text(std::string_view text) {
  return json::from_text<DataAggregate>(text);
}

json::Result<std::vector<DataSeriesColumns>> parse_data_series_columns_text(std::string_view text) {
  return json::from_text<std::vector<DataSeriesColumns>>(text);
}

}  // namespace lumivale::core
