// The deck, document and data refresh services of the data refresh tests:
// two slides of bound texts, a document seeded with them and a data-sources
// file, and the refresh code in small. Defined once in data_refresh_support.cpp.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_support.hpp"
#include "data_source_support.hpp"
#include "lumivale/crdt/data_refresh.hpp"

namespace lumivale::crdt::testing {

extern const std::string slide_a;
extern const std::string slide_b;
extern const std::string element_1;
extern const std::string element_2;
extern const std::string binding_1;
extern const std::string binding_2;

core::Element text_element(const std::string& id, std::string content);
core::Deck base_deck();
core::Command set_text(const std::string& slide, const std::string& element, std::string content);

// The data refresh code in small: bindings read with the target codec and
// checked against the deck's slides, commands given by the test, compact JSON.
struct Services final : DataRefreshServices {
  std::vector<core::Command> commands;
  std::function<void()> while_computing;
  int canonical_calls = 0;

  std::optional<std::vector<DataBinding>> read_data_sources_entry(const core::Deck& deck,
                                                                  const core::AssetMap& assets) override;
  std::expected<std::vector<core::Command>, DataRefreshError> compute_refresh_commands(const PreparedDataRefresh&,
                                                                                       const core::Deck&,
                                                                                       const core::AssetMap&,
                                                                                       core::ElementHook&) override;
  std::optional<std::string> canonical_deck_json(const core::Deck& deck) override;
};

// A document holding the base deck and the data-sources file; the refresh
// prepared against it applies `commands` to a copy of the deck.
struct Fixture {
  explicit Fixture(std::string file);

  PreparedDataRefresh prepare(std::vector<core::Command> commands, std::optional<std::string> new_bytes);
  std::expected<bool, DataSourceSyncError> accept(const PreparedDataRefresh& refresh);
  std::string encoded();

  core::Deck deck = base_deck();
  core::AssetMap assets;
  SharedDocument document;
  DataSourceState expected;
  Services services;
};

std::string element_content(const core::Deck& deck, const std::string& element);

struct Updates {
  explicit Updates(SharedDocument& document);
  std::vector<std::pair<ydoc::Bytes, std::string>> seen;
  ydoc::Subscription subscription;
};

}  // namespace lumivale::crdt::testing
