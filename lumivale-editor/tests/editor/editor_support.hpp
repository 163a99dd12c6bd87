// The decks the editor tests open: free slides of icons, a slide bound to a
// small "standard/cover" template, and a deck of many empty slides. Also a
// `HistoryServices` stand-in that merges whole decks and rebuilds past states
// from a fork, enough to step the editor's own history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumivale/core/commands/command.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/editor/editor/history.hpp"
#include "lumivale/editor/editor/state.hpp"
#include "model_support.hpp"

namespace lumivale::editor::testing {

// A new box for icon n of slide 1.
inline core::Command move_icon(std::uint64_t n, double x) {
  return core::cmd::SetTransform{slide_id(1), element_id(n), {x, 20.0, 30.0, 40.0, 0.0}};
}

inline core::Slide free_slide(std::uint64_t n, std::vector<core::Element> elements = {}) {
  core::Slide slide = core::new_slide(1920, 1080);
  slide.id = slide_id(n);
  slide.elements = std::move(elements);
  return slide;
}

// A deck titled `title` with the given slides and a fixed id.
inline core::Deck deck_of(std::vector<core::Slide> slides, std::string title = "Quarterly") {
  core::Deck deck = core::new_deck(std::move(title));
  deck.id = core::Ulid{3, 1};
  deck.slides = std::move(slides);
  return deck;
}

core::Template cover_template();
// Bound to "standard/cover" and instantiated, with a free icon on top.
core::Slide cover_slide(const core::Deck& deck, std::uint64_t n, std::vector<core::Override> overrides = {});
core::Deck deck_with_cover();
// An opaque grey PNG of the given size, as a picture asset's bytes.
std::string png_of(std::uint32_t width, std::uint32_t height);
inline const core::Element* find(const core::Slide& slide, const core::ElementId& id) {
  for (const auto& element : slide.elements) {
    if (element.id == id) return &element;
  }
  return nullptr;
}

inline const core::Element* keyed(const core::Slide& slide, std::string_view key) {
  for (const auto& element : slide.elements) {
    if (element.template_key == key) return &element;
  }
  return nullptr;
}

inline std::string compact(const core::Deck& deck) { return core::deck_to_text(deck); }

// The command written by a peer of the editor's document and received with `origin`.
void receive_from_peer(EditorState& state, const core::Command& command, std::string_view origin);
// Merges whole decks: the other side wins when the current deck still equals
// the base; two different changes conflict. Updates are built on a fork
// from the commands between the decks.
class WholeDeckServices : public HistoryServices {
 public:
  std::optional<core::Deck> merge_decks_three_way(const core::Deck& base, const core::Deck& other,
                                                  const core::Deck& current) override;
  bool merge_asset_three_way(const core::AssetMap&, const core::AssetMap&, core::AssetMap&, std::string_view) override;
  bool merge_data_sources_three_way(const DeckSnapshot&, const DeckSnapshot&, const core::Deck&,
                                    core::AssetMap&) override;
  std::optional<ydoc::Bytes> document_update_for(crdt::SharedDocument& document, const core::AssetMap&,
                                                 const core::Deck& current, const DeckSnapshot& target) override;
  std::optional<crdt::SharedDocument> fork_document(crdt::SharedDocument& document, bool keep_deleted) override;
  std::optional<DeckSnapshot> state_at_snapshot(const ydoc::ReadTxn& fork, const EditorState&,
                                                const core::TemplateStore& templates,
                                                const ydoc::Snapshot& snapshot) override;

  int forks = 0;
};

}  // namespace lumivale::editor::testing
