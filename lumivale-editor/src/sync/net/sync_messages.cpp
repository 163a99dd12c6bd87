#include "lumivale/editor/net/sync_messages.hpp"

#include <utility>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/ydoc/awareness_update.hpp"
#include "lumivale/ydoc/sync_message.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::editor {

namespace {

// A peer's state text longer than this is dropped unread.
constexpr std::size_t max_awareness_state_bytes = 64 * 1024;

// Entries naming our own client with a state would replace our presence (and
// be passed on as ours); those and oversized states are left out.
void apply_awareness(SyncObserver& observer, const ydoc::Bytes& bytes) {
  auto update = ydoc::AwarenessUpdate::decode(bytes);
  if (!update) return;
  const ydoc::ClientId self = observer.awareness.client_id();
  std::erase_if(update->entries, [&](const ydoc::AwarenessEntry& entry) {
    return (entry.client == self && entry.state_json != "null") || entry.state_json.size() > max_awareness_state_bytes;
  });
  if (update->entries.empty()) return;
  (void)observer.awareness.apply_update(update->encode());
}

std::size_t held_bytes(const SyncObserver& observer) {
  std::size_t total = 0;
  for (const ydoc::Bytes& message : observer.held_messages) total += message.size();
  return total;
}

// Applies a remote payload; the observer queues nothing meanwhile.
bool apply_remote_payload(crdt::SharedDocument& document, SyncObserver& observer, const ydoc::Bytes& payload) {
  auto update = ydoc::decode_update_v1(payload);
  if (!update) return false;
  struct Pause {
    std::atomic<bool>& paused;
    explicit Pause(std::atomic<bool>& flag) : paused(flag) { paused.store(true); }
    ~Pause() { paused.store(false); }
  } pause(*observer.paused);
  auto txn = document.doc().write(ydoc::Origin(crdt::origins::remote));
  if (!txn) return false;
  const bool applied = txn->apply_update(std::move(*update)).has_value();
  txn->commit();
  return applied;
}

}  // namespace

std::optional<ydoc::Bytes> awareness_message(const SyncObserver& observer) {
  return ydoc::encode_message(ydoc::AwarenessMessage{observer.awareness.encode_update_all()});
}

ydoc::Bytes encode_sync_step1(crdt::SharedDocument& document) {
  ydoc::StateVector state;
  if (auto txn = document.doc().read()) state = txn->state_vector();
  return ydoc::encode_message(ydoc::SyncStep1{state.encode_v1()});
}

ydoc::Bytes opening_sync_step1() { return ydoc::encode_message(ydoc::SyncStep1{ydoc::StateVector{}.encode_v1()}); }

DecodedSyncMessage decode_sync_message(SyncObserver& observer, std::span<const std::uint8_t> bytes) {
  auto message = ydoc::decode_message(bytes);
  if (!message) return Reply{};
  return std::visit(
      base::Overloaded{
          [](ydoc::SyncStep2& step2) -> DecodedSyncMessage { return FirstStep2{std::move(step2.update)}; },
          [&](ydoc::SyncUpdate&) -> DecodedSyncMessage {
            if (observer.held_messages.size() >= held_message_limit ||
                held_bytes(observer) + bytes.size() > held_bytes_limit) {
              // Past the bound the held updates go; the relay sends the whole document again.
              observer.held_messages.clear();
              return Reply{opening_sync_step1()};
            }
            observer.held_messages.emplace_back(bytes.begin(), bytes.end());
            return Held{};
          },
          [&](ydoc::QueryAwarenessMessage&) -> DecodedSyncMessage { return Reply{awareness_message(observer)}; },
          [&](ydoc::AwarenessMessage& awareness) -> DecodedSyncMessage {
            apply_awareness(observer, awareness.update);
            return Reply{};
          },
          [](auto&) -> DecodedSyncMessage { return Reply{}; },
      },
      *message);
}

HandledSyncMessage handle_sync_message(crdt::SharedDocument& document, SyncObserver& observer,
                                       std::span<const std::uint8_t> bytes) {
  auto message = ydoc::decode_message(bytes);
  if (!message) return {};
  return std::visit(
      base::Overloaded{
          [&](ydoc::SyncStep1& step1) -> HandledSyncMessage {
            auto remote = ydoc::StateVector::decode_v1(step1.state_vector);
            if (!remote) return {};
            auto txn = document.doc().read();
            if (!txn) return {};
            return {ydoc::encode_message(ydoc::SyncStep2{txn->encode_state_as_update_v1(*remote)}), false};
          },
          [&](ydoc::SyncStep2& step2) -> HandledSyncMessage {
            return {std::nullopt, apply_remote_payload(document, observer, step2.update)};
          },
          [&](ydoc::SyncUpdate& update) -> HandledSyncMessage {
            return {std::nullopt, apply_remote_payload(document, observer, update.update)};
          },
          [&](ydoc::QueryAwarenessMessage&) -> HandledSyncMessage {
            return {awareness_message(observer), false};
          },
          [&](ydoc::AwarenessMessage& awareness) -> HandledSyncMessage {
            apply_awareness(observer, awareness.update);
            return {};
          },
          [](auto&) -> HandledSyncMessage { return {}; },
      },
      *message);
}

}  // namespace lumivale::editor
