#include "lumivale/core/model/json/table_json.hpp"

namespace lumivale::json {

Result<void> Codec<core::TableElement>::finish(core::TableElement& table) {
  if (auto normalized = core::normalize_table(table); !normalized) {
    return std::unexpected(msg::custom(normalized.error().display()));
  }
  return {};
}

}  // namespace lumivale::json
