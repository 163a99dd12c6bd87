#include "lumivale/editor/net/sync_observer.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>

#include "lumivale/editor/session/boxed.hpp"
#include "lumivale/ydoc/sync_message.hpp"
#include "lumivale/ydoc/update.hpp"

namespace lumivale::editor {

// The state holds its observer through `Boxed`; compiled here, where the observer is whole.
template class Boxed<SyncObserver>;

namespace {

[[noreturn]] void stop(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The oldest `count` updates as one; none when one of them does not decode.
std::optional<ydoc::Bytes> merged_oldest(const std::list<ydoc::Bytes>& updates, std::size_t count) {
  std::vector<ydoc::Update> decoded;
  decoded.reserve(count);
  for (auto it = updates.begin(); decoded.size() < count; ++it) {
    auto update = ydoc::decode_update_v1(*it);
    if (!update) return std::nullopt;
    decoded.push_back(std::move(*update));
  }
  return ydoc::encode_update_v1(ydoc::merge_updates(decoded));
}

}  // namespace

// Holds the lock; refuses a lock whose earlier holder failed while holding it,
// and marks it so when this holder fails.
class SyncOutgoingBuffer::Guard {
 public:
  explicit Guard(const SyncOutgoingBuffer& buffer) : buffer_(buffer), lock_(buffer_.mutex_) {
    if (buffer_.broken_) stop("sync outgoing buffer");
  }
  ~Guard() {
    if (std::uncaught_exceptions() > exceptions_) buffer_.broken_ = true;
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  const SyncOutgoingBuffer& buffer_;
  std::lock_guard<std::mutex> lock_;
  int exceptions_ = std::uncaught_exceptions();
};

void SyncOutgoingBuffer::queue(std::span<const std::uint8_t> update) {
  // The copy is made before the lock; under it only nodes are spliced.
  std::list<ydoc::Bytes> node;
  node.emplace_back(update.begin(), update.end());
  Guard guard(*this);
  updates_.splice(updates_.end(), node);
  if (updates_.size() <= outgoing_update_limit) return;
  const std::size_t count = updates_.size() - outgoing_update_limit + 1;
  try {
    std::optional<ydoc::Bytes> merged = merged_oldest(updates_, count);
    if (!merged) return;  // not ours to drop: kept as they are
    auto last = std::next(updates_.begin(), static_cast<std::ptrdiff_t>(count));
    updates_.erase(std::next(updates_.begin()), last);
    updates_.front() = std::move(*merged);
  } catch (...) {
    // Out of memory while merging: the updates stay unmerged, none is lost.
  }
}

void SyncOutgoingBuffer::push(ydoc::Bytes update) {
  std::list<ydoc::Bytes> node;
  node.push_back(std::move(update));
  Guard guard(*this);
  updates_.splice(updates_.end(), node);
}

std::vector<ydoc::Bytes> SyncOutgoingBuffer::take() {
  std::list<ydoc::Bytes> taken;
  {
    Guard guard(*this);
    taken.splice(taken.end(), updates_);
  }
  return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

std::size_t SyncOutgoingBuffer::size() const {
  Guard guard(*this);
  return updates_.size();
}

SyncObserver attach_update_observer(crdt::SharedDocument& document, bool initial_sync_pending) {
  auto outgoing = std::make_shared<SyncOutgoingBuffer>();
  auto paused = std::make_shared<std::atomic<bool>>(false);
  auto subscription =
      document.doc().observe_update_v1([outgoing, paused](std::span<const std::uint8_t> update, const ydoc::Origin&) {
        queue_outgoing_update(*outgoing, *paused, update);
      });
  if (!subscription) stop("attach the sync update observer");
  return SyncObserver{.held_messages = {},
                      .outgoing = std::move(outgoing),
                      .paused = std::move(paused),
                      .awareness = ydoc::Awareness(document.doc().client_id()),
                      .subscription = std::move(*subscription),
                      .initial_sync_pending = initial_sync_pending};
}

void queue_outgoing_update(SyncOutgoingBuffer& buffer, const std::atomic<bool>& paused,
                           std::span<const std::uint8_t> update) {
  if (paused.load()) return;
  buffer.queue(update);
}

void push_outgoing_update(SyncObserver& observer, ydoc::Bytes update) { observer.outgoing->push(std::move(update)); }

std::vector<ydoc::Bytes> drain_outgoing_updates(SyncObserver& observer) {
  std::vector<ydoc::Bytes> updates = observer.outgoing->take();
  for (ydoc::Bytes& update : updates) update = ydoc::encode_message(ydoc::SyncUpdate{std::move(update)});
  return updates;
}

}  // namespace lumivale::editor
