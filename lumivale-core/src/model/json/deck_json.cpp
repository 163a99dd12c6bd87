#include "lumivale/core/model/json/deck_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::Deck)

namespace lumivale::core {

json::Result<Deck> deck_from_text(std::string_view text) { return json::from_text<Deck>(text); }

json::Result<Deck> deck_from_value(const json::Value& value) { return json::from_value<Deck>(value); }

json::Result<Deck> deck_from_value(json::Value&& value) { return json::from_value<Deck>(std::move(value)); }

std::string deck_to_text(const Deck& deck, json::Layout layout) { return json::to_text(deck, layout); }

json::Value deck_to_value(const Deck& deck) { return json::to_value(deck); }

}  // namespace lumivale::core
