// Reading and writing decks and their parts as JSON without the codec
// machinery: each call is the codec of deck_json.hpp, compiled once in
// deck_json.cpp rather than again in every file that reads or writes a deck.
#pragma once

#include <string>
#include <string_view>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/writer.hpp"

namespace lumivale::core {

// A deck in either form; the template store is left empty.
[[nodiscard]] json::Result<Deck> deck_from_text(std::string_view text);
[[nodiscard]] json::Result<Deck> deck_from_value(const json::Value& value);
// A tree given up: what the deck keeps whole moves out of it instead of being copied.
[[nodiscard]] json::Result<Deck> deck_from_value(json::Value&& value);
std::string deck_to_text(const Deck& deck, json::Layout layout = json::Layout::Compact);
// Keys sorted, as deck.json prints.
json::Value deck_to_value(const Deck& deck);

std::string slide_to_text(const Slide& slide, json::Layout layout = json::Layout::Compact);

std::string theme_to_text(const Theme& theme, json::Layout layout = json::Layout::Compact);
json::Value theme_to_value(const Theme& theme);
json::Value background_to_value(const Background& background);
json::Value background_image_to_value(const BackgroundImage& image);

}  // namespace lumivale::core
