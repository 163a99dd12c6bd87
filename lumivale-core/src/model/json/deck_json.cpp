#include "lumivale/core/model/json/deck_json.hpp"

LUMIVALE_JSON_INSTANTIATE_RECORD(core::Deck)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Slide)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::Theme)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::ThemeSnapshot)
LUMIVALE_JSON_INSTANTIATE_RECORD(core::BackgroundImage)
LUMIVALE_JSON_INSTANTIATE_CODEC(core::Background)

namespace lumivale::core {

json::Result<Deck> deck_from_text(std::string_view text) { return json::from_text<Deck>(text); }

json::Result<Deck> deck_from_value(const json::Value& value) { return json::from_value<Deck>(value); }

json::Result<Deck> deck_from_value(json::Value&& value) { return json::from_value<Deck>(std::move(value)); }

std::string deck_to_text(const Deck& deck, json::Layout layout) { return json::to_text(deck, layout); }

json::Value deck_to_value(const Deck& deck) { return json::to_value(deck); }

std::string slide_to_text(const Slide& slide, json::Layout layout) { return json::to_text(slide, layout); }

std::string theme_to_text(const Theme& theme, json::Layout layout) { return json::to_text(theme, layout); }

json::Value theme_to_value(const Theme& theme) { return json::to_value(theme); }

json::Value background_to_value(const Background& background) { return json::to_value(background); }

json::Value background_image_to_value(const BackgroundImage& image) { return json::to_value(image); }

}  // namespace lumivale::core
