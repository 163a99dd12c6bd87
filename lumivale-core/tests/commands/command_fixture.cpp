#include "command_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lumivale/core/model/json/deck_json_calls.hpp"

namespace lumivale::core::command_fixture {

Deck fixture_deck() {
  std::ifstream file(std::string(LUMIVALE_FIXTURES) + "/commands_deck.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  auto deck = deck_from_text(text.str());
  EXPECT_TRUE(deck) << deck.error().display();
  return deck ? *deck : Deck{};
}

}  // namespace lumivale::core::command_fixture
