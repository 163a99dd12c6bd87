#include "lumivale/editor/initial_sync/first_exchange.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/editor/document_history.hpp"
#include "lumivale/editor/editor/fitted.hpp"
#include "lumivale/editor/editor/undo.hpp"
#include "lumivale/editor/initial_sync/deck_merge.hpp"
#include "lumivale/editor/net/sync_messages.hpp"
#include "lumivale/editor/net/sync_observer.hpp"
#include "lumivale/editor/text_edit/session.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::editor {

namespace {

const core::Slide* find_slide(const std::vector<core::Slide>& slides, const core::SlideId& id) {
  auto it = std::ranges::find(slides, id, &core::Slide::id);
  return it == slides.end() ? nullptr : &*it;
}

const core::Element* find_element(const core::Slide& slide, const core::ElementId& id) {
  auto it = std::ranges::find(slide.elements, id, &core::Element::id);
  return it == slide.elements.end() ? nullptr : &*it;
}

void copy_registers(crdt::SharedDocument& document, core::AssetMap& assets) {
  (void)crdt::copy_outline_to_bundle(document, assets);
  (void)crdt::copy_data_sources_to_bundle(document, assets);
}

// What a replay that went through installs.
struct MergedExchange {
  std::shared_ptr<ydoc::UndoManager> undo_manager;
  core::Deck deck;
  core::AssetMap assets;
  StepPositions positions;
};

// T0's templates missing on the remote side are added; one that differs refuses.
bool carry_templates(crdt::SharedDocument& remote, core::Deck& remote_deck, const core::TemplateStore& oldest) {
  bool inserted = false;
  for (const auto& [pack, templates] : oldest.packs()) {
    for (const auto& [id, stored] : templates) {
      const core::Template* held = remote_deck.templates.find(pack, id);
      if (!held) {
        core::template_store_insert(remote_deck.templates, pack, id, stored);
        inserted = true;
      } else if (held != stored.get() && !(core::template_to_value(*held) == core::template_to_value(*stored))) {
        return false;
      }
    }
  }
  if (inserted) crdt::write_templates(remote, remote_deck);
  return true;
}

// The edited element and its slide's binding are the same at the reached
// history state and on the merged remote side.
bool text_edit_carries(const EditorState& state, const core::Deck& reached, const core::Deck& remote) {
  if (!state.text_edit) return true;
  const auto slide_id = current_slide_id(state);
  if (!slide_id) return false;
  const core::Slide* local = find_slide(reached.slides, *slide_id);
  const core::Slide* other = find_slide(remote.slides, *slide_id);
  if (!local || !other) return false;
  const core::Element* a = find_element(*local, state.text_edit->target_id);
  const core::Element* b = find_element(*other, state.text_edit->target_id);
  if (!a || !b || core::element_to_text(*a) != core::element_to_text(*b)) return false;
  const auto binding = [](const core::Slide& slide) {
    return slide.template_binding ? core::slide_template_to_value(*slide.template_binding) : json::Value();
  };
  return binding(*local) == binding(*other);
}

std::optional<MergedExchange> replay_history(EditorState& state, crdt::SharedDocument& remote) {
  auto timeline = history_timeline(state);
  if (!timeline) return std::nullopt;
  DataSourceSeam& seam = state.history_services->data_source_seam();
  const std::vector<HistoryState>& states = timeline->states;

  MergedExchange merged{.deck = crdt::read_document(remote), .assets = state.assets};
  if (!carry_templates(remote, merged.deck, states.front().deck.templates)) return std::nullopt;
  (void)crdt::seed_outline(remote, states.front().assets);
  (void)crdt::seed_data_sources(remote, states.front().assets);
  copy_registers(remote, merged.assets);
  merged.undo_manager = new_undo_manager(remote);
  merged.positions.push_back(0);

  for (std::size_t i = 0; i + 1 < states.size(); ++i) {
    const HistoryState& base = states[i];
    const HistoryState& local = states[i + 1];
    auto deck = merge_decks_three_way(base.deck, local.deck, merged.deck);
    if (!deck) return std::nullopt;
    core::AssetMap assets = merged.assets;
    if (!merge_asset_three_way(base.assets, local.assets, assets, crdt::outline_asset_path) ||
        !merge_data_sources_three_way(base, local, *deck, assets, seam)) {
      return std::nullopt;
    }
    auto update = sync_update_towards(remote, merged.assets, merged.deck, {*deck, assets}, seam);
    if (!update) return std::nullopt;
    auto decoded = ydoc::decode_update_v1(*update);
    if (!decoded) return std::nullopt;
    {
      auto txn = remote.doc().write(ydoc::Origin(crdt::origins::local));
      if (!txn || !txn->apply_update(std::move(*decoded))) return std::nullopt;
    }
    if (decks_equal(crdt::read_document(remote), *deck) != DeckComparison::Equal) return std::nullopt;
    merged.deck = std::move(*deck);
    merged.assets = std::move(assets);
    merged.positions.push_back(merged.undo_manager->undo_stack().size());
  }

  const std::size_t target = merged.positions[timeline->current];
  while (merged.undo_manager->undo_stack().size() > target) {
    auto undone = merged.undo_manager->undo();
    if (!undone || !*undone) return std::nullopt;
  }
  merged.deck = crdt::read_document(remote);
  copy_registers(remote, merged.assets);

  const core::Deck& reached = states[timeline->current].deck;
  if (!text_edit_carries(state, reached, merged.deck)) return std::nullopt;
  if (state.pending_batch) {
    auto expected = merge_decks_three_way(reached, state.deck, merged.deck);
    if (!expected) return std::nullopt;
    core::Deck batched = merged.deck;
    if (!fitted_apply_command(state.text_measurer, merged.assets, core::cmd::Batch{*state.pending_batch}, batched)) {
      return std::nullopt;
    }
    if (decks_equal(batched, *expected) != DeckComparison::Equal) return std::nullopt;
    merged.deck = std::move(batched);
  }
  return merged;
}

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

std::optional<HistoryTimeline> history_timeline(EditorState& state) {
  auto copy = fork_document(*state.document);
  if (!copy) return std::nullopt;
  const core::TemplateStore templates = crdt::read_document(*copy).templates;
  auto txn = copy->doc().read();
  if (!txn) return std::nullopt;

  std::vector<ydoc::Snapshot> snapshots;
  const auto undo_items = state.undo_manager->undo_stack();
  const auto redo_items = state.undo_manager->redo_stack();
  for (const ydoc::StackItem& item : undo_items) {
    if (!item.before()) return std::nullopt;
    snapshots.push_back(*item.before());
  }
  snapshots.push_back(txn->snapshot());
  for (auto it = redo_items.rbegin(); it != redo_items.rend(); ++it) {
    if (!it->before()) return std::nullopt;
    snapshots.push_back(*it->before());
  }

  HistoryTimeline timeline{.current = undo_items.size()};
  for (const ydoc::Snapshot& snapshot : snapshots) {
    auto restored = restore_snapshot(*txn, *state.document, templates, state.assets, snapshot);
    if (!restored) return std::nullopt;
    timeline.states.push_back(std::move(*restored));
  }
  return timeline;
}

void apply_sync_payload(EditorState& state, std::span<const std::uint8_t> payload) {
  auto update = ydoc::decode_update_v1(payload);
  if (!update) return;
  const bool relay_empty = empty_update(*update);
  auto remote = std::make_shared<crdt::SharedDocument>(
      ydoc::DocOptions{.client_id = state.document->doc().client_id()});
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

std::optional<HistoryState> copy_document_state(EditorState& state) {
  const auto undo_items = state.undo_manager->undo_stack();
  if (undo_items.empty() || !undo_items.back().before()) return std::nullopt;
  auto copy = fork_document(*state.document);
  if (!copy) return std::nullopt;
  auto txn = copy->doc().read();
  if (!txn) return std::nullopt;
  auto restored = restore_snapshot(*txn, *state.document, state.deck.templates, state.assets,
                                   *undo_items.back().before(), /*strict=*/true);
  if (!restored) return std::nullopt;
  return restored;
}

}  // namespace lumivale::editor
