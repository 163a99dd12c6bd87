#include "lumivale/core/model/json/outline_json.hpp"

namespace lumivale::core {

json::Result<OutlineHeader> parse_outline_header_text(std::string_view text) {
  return json::from_text<OutlineHeader>(text);
}

}  // namespace lumivale::core
