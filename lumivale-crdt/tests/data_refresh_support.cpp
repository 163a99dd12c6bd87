#include "data_refresh_support.hpp"

#include <algorithm>
#include <span>
#include <variant>

#include <gtest/gtest.h>

#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/model/json/data_source_json.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt::testing {

const std::string slide_a = id_text(1);
const std::string slide_b = id_text(2);
const std::string element_1 = id_text(11);
const std::string element_2 = id_text(12);
const std::string binding_1 = text_binding(101, slide_a, element_1);
const std::string binding_2 = text_binding(102, slide_a, element_2);

core::Element text_element(const std::string& id, std::string content) {
  core::TextElement text;
  text.content = std::move(content);
  core::Element element;
  element.id = core::ElementId{id_of(id)};
  element.kind = text;
  return element;
}

core::Deck base_deck() {
  core::Deck deck = core::new_deck("Figures");
  deck.slides[0].id = core::SlideId{id_of(slide_a)};
  deck.slides[0].elements = {text_element(element_1, "10"), text_element(element_2, "20")};
  core::Slide other = deck.slides[0];
  other.id = core::SlideId{id_of(slide_b)};
  other.elements = {text_element(id_text(13), "other")};
  deck.slides.push_back(other);
  return deck;
}

core::Command set_text(const std::string& slide, const std::string& element, std::string content) {
  return core::cmd::SetElementKind{core::SlideId{id_of(slide)}, core::ElementId{id_of(element)},
                                   text_element(element, std::move(content)).kind};
}

std::optional<std::vector<DataBinding>> Services::read_data_sources_entry(const core::Deck& deck,
                                                                          const core::AssetMap& assets) {
  auto file = assets.find(data_sources_asset_path);
  if (file == assets.end()) return std::vector<DataBinding>{};
  auto entries = split_data_sources_file(file->second);
  if (!entries) return std::nullopt;
  std::vector<DataBinding> bindings;
  for (const DataSourceBinding& binding : entries->bindings) {
    auto target = core::parse_data_target_text(binding.object.at("target").text());
    if (!target) return std::nullopt;
    const core::SlideId slide =
        std::visit([](const auto& t) { return t.slide; }, static_cast<const core::DataTarget::variant&>(*target));
    if (std::ranges::none_of(deck.slides, [&](const core::Slide& s) { return s.id == slide; })) return std::nullopt;
    bindings.push_back({id_of(binding.id), *target});
  }
  return bindings;
}

std::expected<std::vector<core::Command>, DataRefreshError> Services::compute_refresh_commands(
    const PreparedDataRefresh&, const core::Deck&, const core::AssetMap&, core::ElementHook&) {
  if (while_computing) while_computing();
  return commands;
}

std::optional<std::string> Services::canonical_deck_json(const core::Deck& deck) {
  ++canonical_calls;
  return core::deck_json_text(deck);
}

Fixture::Fixture(std::string file) : assets(assets_with(file)) {
  if (file.empty()) assets.clear();
  document = seed_document(deck);
  EXPECT_TRUE(seed_data_sources(document, assets).has_value());
  expected = *read_data_source_state(document);
}

PreparedDataRefresh Fixture::prepare(std::vector<core::Command> commands, std::optional<std::string> new_bytes) {
  services.commands = commands;
  core::Deck refreshed = read_document(document);
  for (const core::Command& command : commands) {
    const auto& kind = std::get<core::cmd::SetElementKind>(command);
    for (core::Slide& slide : refreshed.slides) {
      for (core::Element& element : slide.elements) {
        if (slide.id == kind.slide && element.id == kind.element) element.kind = kind.kind;
      }
    }
  }
  return {refreshed, std::move(new_bytes), false};
}

std::expected<bool, DataSourceSyncError> Fixture::accept(const PreparedDataRefresh& refresh) {
  return accept_data_refresh_unmeasured(document, expected, assets, refresh, services);
}

std::string Fixture::encoded() {
  const ydoc::Bytes bytes = read(document).encode_state_as_update_v1();
  return std::string(bytes.begin(), bytes.end());
}

std::string element_content(const core::Deck& deck, const std::string& element) {
  for (const core::Slide& slide : deck.slides) {
    for (const core::Element& e : slide.elements) {
      if (ulid::to_text(e.id.value) == element) return e.kind.as<core::TextElement>()->content;
    }
  }
  return "<missing>";
}

Updates::Updates(SharedDocument& document)
    : subscription(
          *document.doc().observe_update_v1([this](std::span<const std::uint8_t> update, const ydoc::Origin& origin) {
            seen.emplace_back(ydoc::Bytes(update.begin(), update.end()), origin.text() ? *origin.text() : "");
          })) {}

}  // namespace lumivale::crdt::testing
