#include "lumivale/crypto/sha256.hpp"

#include <openssl/evp.h>

#include <cstdlib>

namespace lumivale::crypto {

struct Sha256::State {
  EVP_MD_CTX* context = nullptr;
  State() : context(EVP_MD_CTX_new()) { reset(); }
  ~State() { EVP_MD_CTX_free(context); }
  void reset() {
    // Without a working digest nothing we store could be trusted.
    if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) std::abort();
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

Sha256& Sha256::update(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(state_->context, bytes.data(), bytes.size());
  return *this;
}

Sha256& Sha256::update(std::string_view bytes) {
  return update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Sha256::Digest Sha256::finish() {
  Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context, digest.data(), &length);
  state_->reset();
  return digest;
}

Sha256::Digest sha256(std::span<const std::uint8_t> bytes) { return Sha256().update(bytes).finish(); }
Sha256::Digest sha256(std::string_view bytes) { return Sha256().update(bytes).finish(); }

}  // namespace lumivale::crypto
