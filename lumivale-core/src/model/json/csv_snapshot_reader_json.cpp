// The reader of a stored CSV snapshot, apart from the other data-source codecs.
#include "lumivale/core/model/json/data_source_json.hpp"

namespace lumivale::core {

json::Result<CsvSnapshot> parse_csv_snapshot_text(std::string_view text) { return json::from_text<CsvSnapshot>(text); }

}  // namespace lumivale::core
