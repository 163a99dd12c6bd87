// Shared immutable bytes with a process-wide identity.
//
//   Blob font = Blob::from_bytes(std::move(bytes));   // takes the next id
//   Blob copy = font;                                  // same bytes, same id
//
// Font files, decoded images and cached images all take their ids from one
// counter, so caches keyed by id never mistake one buffer for another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lumivale::blob {

// The next value of the process-wide id counter (the first is 1; 0 is never given).
std::uint64_t next_blob_id() noexcept;

class Blob {
 public:
  // An empty blob with id 0.
  Blob() = default;

  static Blob from_bytes(std::vector<std::uint8_t> bytes);
  static Blob copy_of(std::span<const std::uint8_t> bytes);

  std::uint64_t id() const noexcept { return id_; }
  std::span<const std::uint8_t> bytes() const noexcept {
    return bytes_ ? std::span<const std::uint8_t>(*bytes_) : std::span<const std::uint8_t>();
  }
  const std::uint8_t* data() const noexcept { return bytes_ ? bytes_->data() : nullptr; }
  std::size_t size() const noexcept { return bytes_ ? bytes_->size() : 0; }
  bool empty() const noexcept { return size() == 0; }

  // The same buffer (not the same bytes): copies compare equal, two reads of one file do not.
  friend bool operator==(const Blob& a, const Blob& b) noexcept { return a.id_ == b.id_; }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::uint64_t id_ = 0;
};

}  // namespace lumivale::blob
