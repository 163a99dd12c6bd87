// The writers of the data-source records; their readers are in
// data_source_readers_json.cpp, csv_snapshot_reader_json.cpp and
// data_target_reader_json.cpp.
#include "lumivale/core/model/json/data_source_json.hpp"

namespace lumivale::core {

std::string csv_options_json(const CsvOptions& options) { return json::to_text(options); }

std::string csv_mapping_json(const CsvMapping& mapping) { return json::to_text(mapping); }

std::string csv_column_json(const CsvColumn& column) { return json::to_text(column); }

std::string csv_column_kind_json(const CsvColumnKind& kind) { return json::to_text(kind); }

std::string csv_snapshot_json(const CsvSnapshot& snapshot) { return json::to_text(snapshot); }

std::string data_target_json(const DataTarget& target) { return json::to_text(target); }

}  // namespace lumivale::core
