// The editor's link state with the sync relay: every transaction committed on
// the shared document is copied as one encoded update into a lock-guarded
// outgoing buffer, except while a remote payload is applied (`paused`), so
// that remote changes are never echoed back.
//
//   SyncObserver observer = attach_update_observer(document, false);
//   commit_command(state, ...);                        // one update queued
//   for (ydoc::Bytes& message : drain_outgoing_updates(observer)) link.send(message);
//
// Everything runs on the UI thread; the buffer is still guarded by its lock on
// every access, and no other lock is taken while it is held.
#pragma once

#include <atomic>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "lumivale/crdt/document.hpp"
#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/awareness.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::editor {

// Queued updates past this count are merged, oldest first, so that the buffer
// stays bounded and no change of this client is lost.
inline constexpr std::size_t outgoing_update_limit = 1024;

class SyncOutgoingBuffer {
 public:
  // The observer's append: past the limit the oldest updates become one.
  void queue(std::span<const std::uint8_t> update);
  // Appends with no limit.
  void push(ydoc::Bytes update);
  // Empties the buffer; oldest first.
  std::vector<ydoc::Bytes> take();
  std::size_t size() const;

 private:
  class Guard;
  mutable std::mutex mutex_;
  // Set when a holder failed while holding the lock; every later access stops.
  mutable bool broken_ = false;
  std::list<ydoc::Bytes> updates_;
};

struct SyncObserver {
  // Whole update messages that arrived while the initial synchronisation was pending.
  std::vector<ydoc::Bytes> held_messages;
  std::shared_ptr<SyncOutgoingBuffer> outgoing;
  // True only while a remote payload is being applied.
  std::shared_ptr<std::atomic<bool>> paused;
  ydoc::Awareness awareness;
  ydoc::Subscription subscription;
  bool initial_sync_pending = false;
};

// Registers the update observer on the document (outside any transaction: a
// refusal stops the program) with a fresh awareness state of the document's client.
SyncObserver attach_update_observer(crdt::SharedDocument& document, bool initial_sync_pending);

// The observer callback: one committed transaction's update.
void queue_outgoing_update(SyncOutgoingBuffer& buffer, const std::atomic<bool>& paused,
                           std::span<const std::uint8_t> update);
// Queues what the peer lacks after a first exchange.
void push_outgoing_update(SyncObserver& observer, ydoc::Bytes update);
// Empties the buffer, each update wrapped as a sync update message, oldest first.
std::vector<ydoc::Bytes> drain_outgoing_updates(SyncObserver& observer);

}  // namespace lumivale::editor
