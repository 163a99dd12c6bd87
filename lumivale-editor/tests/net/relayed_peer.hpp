// A second editor on the same document as a first one, both joined through
// the in-process relay. `check` takes what the first editor has to send since
// the peer joined (as the sync link would), passes it through the relay into
// the second editor, and expects both to hold the same deck.
//
//   RelayedPeer peer(state);
//   duplicate_current_slide(state);
//   peer.check();   // exactly one update went out
#pragma once

#include <cstddef>
#include <optional>

#include <gtest/gtest.h>

#include "../editor/editor_support.hpp"
#include "lumivale/editor/editor/undo.hpp"
#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/net/sync_messages.hpp"
#include "lumivale/editor/net/sync_observer.hpp"
#include "relay.hpp"

namespace lumivale::editor::testing {

class RelayedPeer {
 public:
  explicit RelayedPeer(EditorState& state) : state_(state) {
    if (!state_.sync) state_.sync = attach_update_observer(*state_.document, false);
    (void)take_outgoing_updates(state_);
    auto copy = state_.document->scratch_copy();
    EXPECT_TRUE(copy);
    if (!copy) return;
    peer_.emplace(open_editor(deck_of({}), {}));
    peer_->undo_manager.reset();  // it hooks into the document it replaces
    peer_->document = std::make_shared<crdt::SharedDocument>(std::move(*copy));
    peer_->undo_manager = new_undo_manager(*peer_->document);
    reread_deck(*peer_);
    peer_->sync = attach_update_observer(*peer_->document, false);
    EXPECT_TRUE(relay_.doc.apply_update_v1(state_.document->doc().read()->encode_state_as_update_v1()));
    from_ = relay_.connect();
    to_ = relay_.connect();
    (void)relay_.take(from_);
    (void)relay_.take(to_);
  }

  // `updates`: how many updates the first editor is expected to have sent.
  void check(std::size_t updates = 1) {
    ASSERT_TRUE(peer_);
    const auto sent = take_outgoing_updates(state_);
    EXPECT_EQ(sent.size(), updates);
    for (const ydoc::Bytes& message : sent) relay_.receive(from_, message);
    for (const ydoc::Bytes& message : relay_.take(to_)) {
      HandledSyncMessage handled = handle_sync_message(*peer_->document, *peer_->sync, message);
      if (handled.applied) reread_deck(*peer_);
    }
    core::Deck deck = peer_->deck;
    deck.templates = state_.deck.templates;  // the store stays out of the shared document
    EXPECT_EQ(compact(deck), compact(state_.deck));
  }

 private:
  EditorState& state_;
  Relay relay_;
  std::optional<EditorState> peer_;
  std::size_t from_ = 0;
  std::size_t to_ = 0;
};

}  // namespace lumivale::editor::testing
