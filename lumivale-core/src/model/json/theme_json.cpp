// The theme codecs, apart from the deck's.
#include "lumivale/core/model/json/deck_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::Theme)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::ThemeSnapshot)

namespace lumivale::core {

std::string theme_to_text(const Theme& theme, json::Layout layout) { return json::to_text(theme, layout); }

json::Value theme_to_value(const Theme& theme) { return json::to_value(theme); }

}  // namespace lumivale::core
