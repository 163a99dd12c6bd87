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
#include "lumivale/editor/session/history.hpp"
#include "lumivale/editor/session/state.hpp"
#include "model_support.hpp"

namespace lumivale::editor::testing {

// A new box for icon n of slide 1.
core::Command move_icon(std::uint64_t n, double x);
core::Slide free_slide(std::uint64_t n, std::vector<core::Element> elements = {});
// A deck titled `title` with the given slides and a fixed id.
core::Deck deck_of(std::vector<core::Slide> slides, std::string title = "Quarterly");

// A text item of a template's JSON, keyed `key`, at `box` ("[x,y,w,h]"), with
// more kind members in `extra` (",\"name\":value...").
std::string template_text_json(const char* key, const char* content, const char* box, const char* extra = "");
core::Template cover_template();
// Bound to "standard/cover" and instantiated, with a free icon on top.
core::Slide cover_slide(const core::Deck& deck, std::uint64_t n, std::vector<core::Override> overrides = {});
core::Deck deck_with_cover();
// An opaque grey PNG of the given size, as a picture asset's bytes.
std::string png_of(std::uint32_t width, std::uint32_t height);
// The element with this id or key on the slide, or null.
const core::Element* find(const core::Slide& slide, const core::ElementId& id);
const core::Element* keyed(const core::Slide& slide, std::string_view key);
// The slide's binding; a failed expectation and an empty binding without one.
const core::TemplateBinding& binding_of(const core::Slide& slide);
// The deck's compact JSON text.
std::string compact(const core::Deck& deck);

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
