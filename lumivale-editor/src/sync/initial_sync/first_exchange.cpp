#include "lumivale/editor/initial_sync/first_exchange.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "history_replay.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/net/sync_messages.hpp"
#include "lumivale/editor/net/sync_observer.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::editor {

namespace {

// Held update messages onto `document`, then the carried presence; replies dropped.
void replay_messages(crdt::SharedDocument& document, SyncObserver& observer, const std::vector<ydoc::Bytes>& held,
                     const std::optional<ydoc::Bytes>& awareness) {
  for (const ydoc::Bytes& message : held) (void)handle_sync_message(document, observer, message);
  if (awareness) (void)handle_sync_message(document, observer, *awareness);
}

void select_slide_by_id(EditorState& state, std::optional<core::SlideId> noted, std::size_t old_index) {
  const auto& slides = state.deck.slides;
  auto it = noted ? std::ranges::find(slides, *noted, &core::Slide::id) : slides.end();
  if (it != slides.end()) {
    state.current_slide = static_cast<std::size_t>(it - slides.begin());
  } else {
    state.current_slide = slides.empty() ? 0 : std::min(old_index, slides.size() - 1);
  }
  const core::Slide* slide = current_slide(state);
  std::erase_if(state.selected_ids, [&](const core::ElementId& id) { return !slide || !find_element(*slide, id); });
}

// A relay that holds nothing yet takes the editor's whole document as it is.
void seed_empty_relay(EditorState& state, std::vector<ydoc::Bytes> held, std::optional<ydoc::Bytes> awareness) {
  ydoc::Bytes whole;
  ydoc::StateVector own;
  {
    auto txn = state.document->doc().read();
    if (!txn) return;
    whole = txn->encode_state_as_update_v1();
    own = txn->state_vector();
  }
  state.sync = attach_update_observer(*state.document, false);
  push_outgoing_update(*state.sync, std::move(whole));
  state.sync_baseline = std::move(own);
  state.merge_refused = false;
  const std::size_t old_index = state.current_slide;
  const auto noted = current_slide_id(state);
  replay_messages(*state.document, *state.sync, held, awareness);
  if (held.empty()) return;
  core::Deck deck = crdt::read_document(*state.document);
  end_stale_gesture(state, deck.slides);
  state.deck = std::move(deck);
  copy_registers(*state.document, state.assets);
  select_slide_by_id(state, noted, old_index);
  ++state.deck_generation;
}

bool empty_update(const ydoc::Update& update) {
  return std::ranges::all_of(update.clients, [](const ydoc::ClientStructs& c) { return c.structs.empty(); }) &&
         update.delete_set.empty();
}

}  // namespace

void apply_sync_payload(EditorState& state, std::span<const std::uint8_t> payload) {
  auto update = ydoc::decode_update_v1(payload);
  if (!update) return;
  const bool relay_empty = empty_update(*update);
  auto remote =
      std::make_shared<crdt::SharedDocument>(ydoc::DocOptions{.client_id = state.document->doc().client_id()});
  {
    auto txn = remote->doc().write(ydoc::Origin(crdt::origins::remote));
    if (!txn || !txn->apply_update(std::move(*update))) return;
  }
  if (!relay_empty && crdt::read_document(*remote).slides.empty()) return;

  std::optional<ydoc::Bytes> awareness;
  std::vector<ydoc::Bytes> held;
  if (state.sync) {
    awareness = awareness_message(*state.sync);
    held = std::exchange(state.sync->held_messages, {});
  }
  if (relay_empty) {
    seed_empty_relay(state, std::move(held), std::move(awareness));
    return;
  }
  {
    SyncObserver passing = attach_update_observer(*remote, false);
    for (const ydoc::Bytes& message : held) (void)handle_sync_message(*remote, passing, message);
  }

  ydoc::StateVector remote_state;
  ydoc::Bytes nothing;
  {
    auto txn = remote->doc().read();
    if (!txn) return;
    remote_state = txn->state_vector();
    nothing = txn->encode_state_as_update_v1(remote_state);
  }

  auto merged = replay_history(state, *remote);
  if (!merged) {
    state.merge_refused = true;
    return;
  }

  const auto noted = current_slide_id(state);
  const std::size_t old_index = state.current_slide;
  if (state.saved_revision && *state.saved_revision < merged->positions.size()) {
    state.saved_revision = merged->positions[*state.saved_revision];
  } else {
    state.saved_revision.reset();
  }
  state.sync_baseline = remote_state;
  // The old manager refers to the old document and goes first.
  state.undo_manager = std::move(merged->undo_manager);
  auto old_sync = std::move(state.sync);
  state.sync.reset();
  state.document = std::move(remote);
  old_sync.reset();
  state.selection_snapshots.clear();
  end_stale_gesture(state, merged->deck.slides);
  state.deck = std::move(merged->deck);
  state.assets = std::move(merged->assets);
  state.merge_refused = false;

  state.sync = attach_update_observer(*state.document, false);
  ydoc::Bytes lacking;
  if (auto txn = state.document->doc().read()) lacking = txn->encode_state_as_update_v1(remote_state);
  if (lacking != nothing) push_outgoing_update(*state.sync, std::move(lacking));
  replay_messages(*state.document, *state.sync, {}, awareness);
  select_slide_by_id(state, noted, old_index);
  ++state.deck_generation;
}

void end_stale_gesture(EditorState& state, const std::vector<core::Slide>& slides) {
  if (state.gesture.idle()) return;
  const core::Slide* slide = current_slide(state);
  const core::Element* before = slide ? find_element(*slide, state.gesture.element) : nullptr;
  const core::Slide* next_slide = slide ? find_slide(slides, slide->id) : nullptr;
  const core::Element* after = next_slide ? find_element(*next_slide, state.gesture.element) : nullptr;
  const auto* a = before ? before->kind.as<core::ImageElement>() : nullptr;
  const auto* b = after ? after->kind.as<core::ImageElement>() : nullptr;
  // Doubles compare as numbers: a NaN never keeps the gesture.
  if (a && b && before->transform == after->transform && a->asset == b->asset && a->fit == b->fit &&
      a->crop == b->crop) {
    return;
  }
  state.gesture = Gesture{};
}

bool bootstrap_generation_matches(const ydoc::ReadTxn& txn, std::string_view expected) {
  auto map = txn.find_map(crdt::roots::bundle_bootstrap);
  if (!map) return false;
  auto value = map->get(txn, "cloud_generation");
  const std::string* text = value ? value->as_string() : nullptr;
  return text && *text == expected;
}

std::optional<std::string> bootstrap_value(crdt::SharedDocument& document, std::string_view key) {
  auto txn = document.doc().read();
  if (!txn) return std::nullopt;
  auto map = txn->find_map(crdt::roots::bundle_bootstrap);
  if (!map) return std::nullopt;
  auto value = map->get(*txn, key);
  const std::string* text = value ? value->as_string() : nullptr;
  if (!text) return std::nullopt;
  return *text;
}

}  // namespace lumivale::editor
