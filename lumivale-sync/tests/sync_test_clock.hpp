// A clock for the sync link's tests: waits are recorded and skipped, so that
// tests see the back-off without waiting for it.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <vector>

#include "lumivale/sync/sync_net.hpp"

namespace lumivale::sync::testing {

class RecordingClock : public SyncClock {
 public:
  // Waits from number `real_from` on (counted from 0) are real: they last until
  // their end or until the link is stopped.
  explicit RecordingClock(std::size_t real_from = std::numeric_limits<std::size_t>::max()) : real_from_(real_from) {}

  std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now() + skipped(); }

  void wait(const std::atomic<bool>& stop, std::chrono::milliseconds duration) override {
    bool real = false;
    {
      std::unique_lock lock(mutex_);
      real = waits_.size() >= real_from_;
      waits_.push_back(duration);
      if (!real) skipped_ += duration;
      changed_.notify_all();
      // A held wait ends when released or stopped.
      while (held_ && !stop.load()) changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (real) SyncClock::wait(stop, duration);
  }

  // Moves `now` forward, as if that time had passed.
  void advance(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    skipped_ += duration;
  }

  // While held, a wait that starts does not end.
  void hold(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
    changed_.notify_all();
  }

  std::vector<std::chrono::milliseconds> waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
  }

  // Waits (up to 20 s) until `count` waits have started.
  bool wait_for_waits(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return waits_.size() >= count; });
  }

 private:
  std::chrono::milliseconds skipped() const {
    std::lock_guard lock(mutex_);
    return skipped_;
  }

  const std::size_t real_from_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::chrono::milliseconds> waits_;
  std::chrono::milliseconds skipped_{0};
  bool held_ = false;
};

}  // namespace lumivale::sync::testing
