// The deck's reader, apart from its writers (deck_json.cpp).
#include "lumivale/core/model/json/deck_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_READER(core::Deck)

namespace lumivale::core {

json::Result<Deck> deck_from_text(std::string_view text) { return json::from_text<Deck>(text); }

json::Result<Deck> deck_from_value(const json::Value& value) { return json::from_value<Deck>(value); }

json::Result<Deck> deck_from_value(json::Value&& value) { return json::from_value<Deck>(std::move(value)); }

}  // namespace lumivale::core
