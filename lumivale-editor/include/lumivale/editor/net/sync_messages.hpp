// The Yjs sync protocol as the editor speaks it: while the initial
// synchronisation is pending, `decode_sync_message` holds incoming updates and
// hands over the first step 2; afterwards `handle_sync_message` answers step 1
// and applies step 2 and update payloads in a "remote" transaction that the
// update observer does not queue.
//
//   ydoc::Bytes hello = opening_sync_step1();          // 00 00 01 00: send me everything
//   auto decoded = decode_sync_message(observer, bytes);
//   HandledSyncMessage handled = handle_sync_message(document, observer, bytes);
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <variant>

#include "lumivale/crdt/document.hpp"
#include "lumivale/editor/net/sync_observer.hpp"
#include "lumivale/ydoc/any.hpp"

namespace lumivale::editor {

// Held update messages are bounded: past either limit they are all discarded
// and the whole document is asked for again.
inline constexpr std::size_t held_message_limit = 1024;
inline constexpr std::size_t held_bytes_limit = std::size_t{64} << 20;

// The payload of the first sync step 2, not decoded yet.
struct FirstStep2 {
  ydoc::Bytes payload;
};
// An update message was held.
struct Held {};
struct Reply {
  std::optional<ydoc::Bytes> message;
};
using DecodedSyncMessage = std::variant<FirstStep2, Held, Reply>;

struct HandledSyncMessage {
  std::optional<ydoc::Bytes> reply;
  // A document update was decoded and applied without error.
  bool applied = false;
};

// A step 1 with the document's state vector.
ydoc::Bytes encode_sync_step1(crdt::SharedDocument& document);
// A step 1 with an empty state vector: asks for the whole document.
ydoc::Bytes opening_sync_step1();

// An awareness message holding every client state the observer knows.
std::optional<ydoc::Bytes> awareness_message(const SyncObserver& observer);

// While the initial synchronisation is pending.
DecodedSyncMessage decode_sync_message(SyncObserver& observer, std::span<const std::uint8_t> message);
// Once it is not.
HandledSyncMessage handle_sync_message(crdt::SharedDocument& document, SyncObserver& observer,
                                       std::span<const std::uint8_t> message);

}  // namespace lumivale::editor
