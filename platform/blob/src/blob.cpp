#include "lumivale/blob/blob.hpp"

#include <atomic>

namespace lumivale::blob {

std::uint64_t next_blob_id() noexcept {
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

Blob Blob::from_bytes(std::vector<std::uint8_t> bytes) {
  Blob blob;
  blob.bytes_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  blob.id_ = next_blob_id();
  return blob;
}

Blob Blob::copy_of(std::span<const std::uint8_t> bytes) {
  return from_bytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace lumivale::blob
