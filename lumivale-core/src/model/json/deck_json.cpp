// The deck's writers; its reader is in deck_reader_json.cpp.
#include "lumivale/core/model/json/deck_json.hpp"

#include "lumivale/core/model/json/codec_halves.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD_WRITERS(core::Deck)

namespace lumivale::core {

std::string deck_to_text(const Deck& deck, json::Layout layout) { return json::to_text(deck, layout); }

json::Value deck_to_value(const Deck& deck) { return json::to_value(deck); }

}  // namespace lumivale::core
