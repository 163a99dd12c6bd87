// The theme codecs' readers, apart from their writers (theme_json.cpp).
#include "lumivale/core/model/json/deck_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::Theme)
LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::ThemeSnapshot)
