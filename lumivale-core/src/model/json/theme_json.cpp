// The theme codecs' writers, apart from the deck's; their readers are in
// theme_reader_json.cpp.
#include "lumivale/core/model/json/deck_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::Theme)
LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::ThemeSnapshot)

namespace lumivale::core {

std::string theme_to_text(const Theme& theme, json::Layout layout) { return json::to_text(theme, layout); }

json::Value theme_to_value(const Theme& theme) { return json::to_value(theme); }

}  // namespace lumivale::core
