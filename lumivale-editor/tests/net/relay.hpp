// An in-process relay playing the y-protocols server role (as y-websocket's
// server does): it greets each connection with its step 1 and the known
// awareness states, answers step 1, applies step 2 and updates to its own
// document and passes every change and awareness update on to every
// connection, the sender included. No sockets: each connection is an inbox.
#pragma once

#include <deque>
#include <vector>

#include "lumivale/ydoc/awareness.hpp"
#include "lumivale/ydoc/doc.hpp"
#include "lumivale/ydoc/sync_message.hpp"

namespace lumivale::editor::testing {

// One end of the relay as the editors' tests see it: in process or in Node.
class RelayEnd {
 public:
  virtual ~RelayEnd() = default;
  virtual std::size_t connect() = 0;
  virtual void receive(std::size_t from, const ydoc::Bytes& message) = 0;
  // The messages waiting for that connection, oldest first.
  virtual std::vector<ydoc::Bytes> take(std::size_t connection) = 0;
  virtual ydoc::StateVector state_vector() = 0;
};

class Relay : public RelayEnd {
 public:
  Relay() : awareness_(doc.client_id()) {
    subscription_ = *doc.observe_update_v1([this](std::span<const std::uint8_t> update, const ydoc::Origin&) {
      broadcast(ydoc::encode_message(ydoc::SyncUpdate{ydoc::Bytes(update.begin(), update.end())}));
    });
  }

  std::size_t connect() override {
    inboxes.emplace_back();
    auto& inbox = inboxes.back();
    inbox.push_back(ydoc::encode_message(ydoc::SyncStep1{doc.read()->state_vector().encode_v1()}));
    if (!awareness_.states().empty()) {
      inbox.push_back(ydoc::encode_message(ydoc::AwarenessMessage{awareness_.encode_update_all()}));
    }
    return inboxes.size() - 1;
  }

  std::vector<ydoc::Bytes> take(std::size_t connection) override {
    std::vector<ydoc::Bytes> messages(inboxes[connection].begin(), inboxes[connection].end());
    inboxes[connection].clear();
    return messages;
  }

  ydoc::StateVector state_vector() override { return doc.read()->state_vector(); }

  void receive(std::size_t from, const ydoc::Bytes& bytes) override {
    auto message = ydoc::decode_message(bytes);
    if (!message) return;
    if (auto* step1 = std::get_if<ydoc::SyncStep1>(&*message)) {
      auto remote = ydoc::StateVector::decode_v1(step1->state_vector);
      if (remote) {
        inboxes[from].push_back(ydoc::encode_message(ydoc::SyncStep2{doc.read()->encode_state_as_update_v1(*remote)}));
      }
    } else if (auto* step2 = std::get_if<ydoc::SyncStep2>(&*message)) {
      (void)doc.apply_update_v1(step2->update, ydoc::Origin("sync"));
    } else if (auto* update = std::get_if<ydoc::SyncUpdate>(&*message)) {
      (void)doc.apply_update_v1(update->update, ydoc::Origin("sync"));
    } else if (auto* states = std::get_if<ydoc::AwarenessMessage>(&*message)) {
      if (awareness_.apply_update(states->update)) broadcast(ydoc::Bytes(bytes.begin(), bytes.end()));
    } else if (std::holds_alternative<ydoc::QueryAwarenessMessage>(*message)) {
      inboxes[from].push_back(ydoc::encode_message(ydoc::AwarenessMessage{awareness_.encode_update_all()}));
    }
  }

  ydoc::Doc doc;
  std::vector<std::deque<ydoc::Bytes>> inboxes;

 private:
  void broadcast(const ydoc::Bytes& message) {
    for (auto& inbox : inboxes) inbox.push_back(message);
  }

  ydoc::Awareness awareness_;
  ydoc::Subscription subscription_;
};

}  // namespace lumivale::editor::testing
