#include "lumivale/base/random.hpp"

#include <openssl/rand.h>

#include <cstdlib>

namespace lumivale::base {
namespace {

template <class T>
T random_value() {
  T value;
  random_bytes(std::span(reinterpret_cast<std::uint8_t*>(&value), sizeof value));
  return value;
}

}  // namespace

void random_bytes(std::span<std::uint8_t> out) {
  if (out.empty()) return;
  if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) std::abort();
}

std::uint32_t random_u32() { return random_value<std::uint32_t>(); }
std::uint64_t random_u64() { return random_value<std::uint64_t>(); }

}  // namespace lumivale::base
