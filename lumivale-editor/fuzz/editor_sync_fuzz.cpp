// Arbitrary messages received by an editor attached to the sync link, while
// its first exchange is pending and once it is steady: nothing crashes, the
// current slide stays on a slide, and remote changes are never sent back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "fuzz_deck.hpp"
#include "lumivale/editor/initial_sync/receive.hpp"
#include "lumivale/editor/net/editor_sync.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/session/undo.hpp"

namespace {

void check(const lumivale::editor::EditorState& state) {
  const std::size_t slides = state.deck.slides.size();
  if (slides == 0 ? state.current_slide != 0 : state.current_slide >= slides) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumivale;
  const std::span<const std::uint8_t> message(data, size);
  for (const bool pending : {true, false}) {
    // The seeded document itself, so that the corpus' updates name its items.
    editor::EditorState state;
    state.document = std::make_shared<crdt::SharedDocument>(crdt::fuzzing::seeded_document());
    state.undo_manager = editor::new_undo_manager(*state.document);
    editor::reread_deck(state);
    state.current_slide = state.deck.slides.empty() ? 0 : state.deck.slides.size() - 1;
    editor::attach_sync_observer(state);
    if (pending) editor::start_initial_sync(state);
    (void)editor::receive_sync_message(state, message);
    check(state);
    if (!pending && state.sync->outgoing->size() != 0) std::abort();
  }
  return 0;
}
