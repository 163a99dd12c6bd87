// The reader of a data target, apart from the other data-source codecs.
#include "lumivale/core/model/json/data_source_json.hpp"

namespace lumivale::core {

json::Result<DataTarget> parse_data_target_text(std::string_view text) { return json::from_text<DataTarget>(text); }

}  // namespace lumivale::core
