// Arbitrary first step 2 payloads over an editor with a short history (two
// steps, the last undone) on the store's fuzz deck: nothing crashes, and the
// editor ends either installed (its deck is what its new document reads) or
// untouched (same document bytes, still pending).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "fuzz_deck.hpp"
#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/initial_sync/first_exchange.hpp"
#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/session/document_history.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace {

using namespace lumivale;

// The editor writes as client 2, so that the corpus meets the same items on every run.
editor::EditorState fuzz_editor() {
  core::Deck deck = crdt::fuzzing::fuzz_deck();
  auto document = std::make_shared<crdt::SharedDocument>(ydoc::DocOptions{.client_id = 2, .guid = "editor"});
  crdt::write_document_tree(deck, *document);
  (void)crdt::seed_outline(*document, {});
  (void)crdt::seed_data_sources(*document, {});
  editor::EditorState state;
  state.undo_manager = editor::new_undo_manager(*document);
  state.document = std::move(document);
  state.deck = crdt::read_document(*state.document);
  editor::commit_command(state, core::cmd::SetTitle{"first"});
  editor::commit_command(state, core::cmd::SetTitle{"second"});
  editor::undo(state);
  editor::start_initial_sync(state);
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  editor::EditorState state = fuzz_editor();
  const ydoc::Bytes before = state.document->doc().read()->encode_state_as_update_v1();
  editor::apply_sync_payload(state, std::span<const std::uint8_t>(data, size));
  if (state.sync->initial_sync_pending) {
    if (state.document->doc().read()->encode_state_as_update_v1() != before) std::abort();
  } else if (editor::decks_equal(state.deck, crdt::read_document(*state.document)) != editor::DeckComparison::Equal) {
    std::abort();
  }
  return 0;
}
