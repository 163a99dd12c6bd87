// SHA-256 digests, for content identity and change fingerprints.
//
//   Sha256 hash;
//   hash.update(bytes);
//   Sha256::Digest digest = hash.finish();
//   std::string hex = base::to_hex(digest);   // lower-case
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace lumivale::crypto {

class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  Sha256& update(std::span<const std::uint8_t> bytes);
  Sha256& update(std::string_view bytes);
  // Ends the hash; the object starts afresh afterwards.
  Digest finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Sha256::Digest sha256(std::span<const std::uint8_t> bytes);
Sha256::Digest sha256(std::string_view bytes);

}  // namespace lumivale::crypto
