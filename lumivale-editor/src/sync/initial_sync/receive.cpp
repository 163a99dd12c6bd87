#include "lumivale/editor/initial_sync/receive.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/crdt/data_sources.hpp"
#include "lumivale/crdt/outline_register.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/editor/fitting/fitted.hpp"
#include "lumivale/editor/initial_sync/first_exchange.hpp"
#include "lumivale/editor/net/sync_messages.hpp"
#include "lumivale/ydoc/sync_message.hpp"

namespace lumivale::editor {
namespace {

// No client of `recorded` is ahead of `relay`.
bool covers(const ydoc::StateVector& relay, const ydoc::StateVector& recorded) {
  return std::ranges::all_of(recorded.clocks(),
                             [&](const auto& entry) { return relay.get(entry.first) >= entry.second; });
}

std::optional<crdt::SharedDocument> relay_document(EditorState& state, std::span<const std::uint8_t> payload) {
  crdt::SharedDocument scratch = state.document->empty_scratch();
  if (!scratch.doc().apply_update_v1(payload)) return std::nullopt;
  return scratch;
}

std::optional<ydoc::StateVector> state_vector(crdt::SharedDocument& document) {
  auto read = document.doc().read();
  if (!read) return std::nullopt;
  return read->state_vector();
}

bool resync_verified(EditorState& state, crdt::SharedDocument& relay, const ydoc::StateVector& relay_state) {
  if (!state.sync_baseline || state.sync_baseline->empty() || !covers(relay_state, *state.sync_baseline)) return false;
  for (const std::string_view key : {"identity", "cloud_generation"}) {
    if (bootstrap_value(*state.document, key) != bootstrap_value(relay, key)) return false;
  }
  return true;
}

bool bootstrap_verified(const SyncBootstrap& bootstrap, crdt::SharedDocument& relay,
                        const ydoc::StateVector& relay_state) {
  if (bootstrap_value(relay, "identity") != bootstrap.bootstrap_identity) return false;
  if (bootstrap.check_generation) {
    auto read = relay.doc().read();
    if (!read || !bootstrap.bootstrap_generation ||
        !bootstrap_generation_matches(*read, *bootstrap.bootstrap_generation)) {
      return false;
    }
  }
  return covers(relay_state, bootstrap.bootstrap_state);
}

// The relay's document is accepted: it comes in as a remote step 2, the held
// updates follow in arrival order, and the relay gets what it lacks.
std::optional<ydoc::Bytes> finish_exchange(EditorState& state, std::span<const std::uint8_t> payload,
                                           const ydoc::StateVector& relay_state) {
  std::vector<ydoc::Bytes> held = std::exchange(state.sync->held_messages, {});
  state.sync->initial_sync_pending = false;
  (void)receive_sync_message(state, ydoc::encode_message(ydoc::SyncStep2{ydoc::Bytes(payload.begin(), payload.end())}));
  for (const ydoc::Bytes& message : held) (void)receive_sync_message(state, message);
  auto read = state.document->doc().read();
  if (!read) return std::nullopt;
  return ydoc::encode_message(ydoc::SyncStep2{read->encode_state_as_update_v1(relay_state)});
}

std::optional<ydoc::Bytes> first_step2(EditorState& state, std::span<const std::uint8_t> payload) {
  if (state.sync_mode.plain() && !state.resync) {
    apply_sync_payload(state, payload);
    return std::nullopt;
  }
  std::optional<crdt::SharedDocument> relay = relay_document(state, payload);
  if (!relay) return std::nullopt;
  const std::optional<ydoc::StateVector> relay_state = state_vector(*relay);
  if (!relay_state) return std::nullopt;
  if (state.sync_mode.plain()) {
    if (!resync_verified(state, *relay, *relay_state)) {
      state.merge_refused = true;
      return std::nullopt;
    }
    state.resync = false;
    state.merge_refused = false;
    return finish_exchange(state, payload, *relay_state);
  }
  SyncBootstrap& bootstrap = *state.sync_mode.bootstrapped;
  if (!bootstrap_verified(bootstrap, *relay, *relay_state)) {
    bootstrap.bootstrap_refused = true;
    return std::nullopt;
  }
  state.sync_baseline = *relay_state;
  state.sync_mode.bootstrapped.reset();
  return finish_exchange(state, payload, *relay_state);
}

// After a remote change: the deck read back, an open batch put back on top of
// it (or, when it no longer applies, the present deck kept until the batch ends).
void reread_after_remote(EditorState& state) {
  core::Deck deck = crdt::read_document(*state.document);
  bool install = true;
  if (state.pending_batch) {
    const core::Command batch = core::cmd::Batch{*state.pending_batch};
    install = fitted_apply_command(state.text_measurer, state.assets, batch, deck).has_value();
  }
  if (install) {
    end_stale_gesture(state, deck.slides);
    state.deck = std::move(deck);
  }
  // A remote deletion of the current slide must not leave the index past the end.
  const std::size_t count = state.deck.slides.size();
  state.current_slide = count == 0 ? 0 : std::min(state.current_slide, count - 1);
  (void)crdt::copy_outline_to_bundle(*state.document, state.assets);
  (void)crdt::copy_data_sources_to_bundle(*state.document, state.assets);
  ++state.deck_generation;
}

}  // namespace

std::optional<ydoc::Bytes> receive_sync_message(EditorState& state, std::span<const std::uint8_t> message) {
  if (!state.sync) return std::nullopt;
  if (state.sync->initial_sync_pending) {
    DecodedSyncMessage decoded = decode_sync_message(*state.sync, message);
    if (auto* reply = std::get_if<Reply>(&decoded)) return std::move(reply->message);
    if (auto* step2 = std::get_if<FirstStep2>(&decoded)) {
      const ydoc::Bytes payload = std::move(step2->payload);
      return first_step2(state, payload);
    }
    return std::nullopt;
  }
  HandledSyncMessage handled = handle_sync_message(*state.document, *state.sync, message);
  if (handled.applied) reread_after_remote(state);
  return std::move(handled.reply);
}

ydoc::Bytes first_sync_message(EditorState& state) {
  if (state.sync && state.sync->initial_sync_pending) return opening_sync_step1();
  return encode_sync_step1(*state.document);
}

void attach_sync_observer(EditorState& state) {
  if (!state.sync) state.sync = attach_update_observer(*state.document, false);
}

void receive_presence_snapshot(EditorState& state, const Presence& presence) {
  if (auto update = encode_scratch_presence_update(presence)) (void)receive_sync_message(state, *update);
}

std::optional<ydoc::MapRef> bootstrap_map(const ydoc::ReadTxn& txn) {
  return txn.find_map(crdt::roots::bundle_bootstrap);
}

}  // namespace lumivale::editor
