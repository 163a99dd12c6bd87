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
#include <memory>

#include "../session/editor_support.hpp"

namespace lumivale::editor::testing {

// Compiled once in relayed_peer.cpp: the relay and the sync headers stay out of the tests.
class RelayedPeer {
 public:
  explicit RelayedPeer(EditorState& state);
  ~RelayedPeer();
  RelayedPeer(const RelayedPeer&) = delete;
  RelayedPeer& operator=(const RelayedPeer&) = delete;

  // `updates`: how many updates the first editor is expected to have sent.
  void check(std::size_t updates = 1);

 private:
  struct Parts;
  EditorState& state_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace lumivale::editor::testing
