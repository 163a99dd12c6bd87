// An unbounded first-in first-out queue between threads, with one receiving end
// and any number of sending ends:
//
//   auto [sender, receiver] = make_channel<int>();
//   sender.send(1);                          // never blocks; false once the receiver is gone
//   auto item = receiver.try_receive();      // an item, ChannelEmpty::Empty or ChannelEmpty::Closed
//   auto next = receiver.receive_for(200ms); // waits at most that long
//
// The channel is closed for the receiver when every sender is gone and nothing
// is left; it is closed for the senders when the receiver is gone. Ends are
// moved, senders also copied; a moved-from end is empty and does nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <utility>

namespace lumivale::sync {

enum class ChannelEmpty {
  Empty,   // nothing queued now; a sender may still send
  Closed,  // nothing queued and every sender is gone
};

template <class T>
class ChannelSender;
template <class T>
class ChannelReceiver;
template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> make_channel();

namespace channel_detail {
template <class T>
struct State {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> items;
  std::size_t senders = 1;
  bool receiver_alive = true;
};
}  // namespace channel_detail

template <class T>
class ChannelSender {
 public:
  ChannelSender() = default;
  ChannelSender(const ChannelSender& other) : state_(other.state_) {
    if (state_) {
      std::lock_guard lock(state_->mutex);
      ++state_->senders;
    }
  }
  ChannelSender(ChannelSender&& other) noexcept = default;
  ChannelSender& operator=(ChannelSender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~ChannelSender() { reset(); }

  // Queues `item`; false (and the item dropped) when the receiver is gone.
  bool send(T item) const {
    if (!state_) return false;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return false;
      state_->items.push_back(std::move(item));
    }
    state_->ready.notify_one();
    return true;
  }

  // Gives up this end; the last sender to go closes the channel.
  void reset() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      --state_->senders;
    }
    state_->ready.notify_all();
    state_.reset();
  }

 private:
  template <class U>
  friend std::pair<ChannelSender<U>, ChannelReceiver<U>> make_channel();
  explicit ChannelSender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
class ChannelReceiver {
 public:
  ChannelReceiver() = default;
  ChannelReceiver(ChannelReceiver&& other) noexcept = default;
  ChannelReceiver& operator=(ChannelReceiver other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~ChannelReceiver() { reset(); }

  [[nodiscard]] std::expected<T, ChannelEmpty> try_receive() {
    if (!state_) return std::unexpected(ChannelEmpty::Closed);
    std::lock_guard lock(state_->mutex);
    return take_locked();
  }

  template <class Rep, class Period>
  [[nodiscard]] std::expected<T, ChannelEmpty> receive_for(std::chrono::duration<Rep, Period> timeout) {
    if (!state_) return std::unexpected(ChannelEmpty::Closed);
    std::unique_lock lock(state_->mutex);
    state_->ready.wait_for(lock, timeout, [&] { return !state_->items.empty() || state_->senders == 0; });
    return take_locked();
  }

  // Gives up this end: later sends fail and what is queued is dropped.
  void reset() {
    if (!state_) return;
    std::deque<T> dropped;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      dropped.swap(state_->items);
    }
    state_.reset();
  }

 private:
  template <class U>
  friend std::pair<ChannelSender<U>, ChannelReceiver<U>> make_channel();
  explicit ChannelReceiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

  std::expected<T, ChannelEmpty> take_locked() {
    if (state_->items.empty()) {
      return std::unexpected(state_->senders == 0 ? ChannelEmpty::Closed : ChannelEmpty::Empty);
    }
    T item = std::move(state_->items.front());
    state_->items.pop_front();
    return item;
  }

  std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> make_channel() {
  auto state = std::make_shared<channel_detail::State<T>>();
  return {ChannelSender<T>(state), ChannelReceiver<T>(state)};
}

}  // namespace lumivale::sync
