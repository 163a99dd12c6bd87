#include "lumivale/ydoc/state_vector.hpp"

#include "lumivale/base/try.hpp"

namespace lumivale::ydoc {

Clock StateVector::get(ClientId client) const noexcept {
  const auto found = clocks_.find(client);
  return found == clocks_.end() ? 0 : found->second;
}

void StateVector::write_v1(Encoder& out) const {
  out.write_var_uint(clocks_.size());
  for (const auto& [client, clock] : clocks_) {
    out.write_var_uint(client);
    out.write_var_uint(clock);
  }
}

Bytes StateVector::encode_v1() const {
  Encoder out;
  write_v1(out);
  return out.take();
}

std::expected<StateVector, Error> StateVector::read_v1(Decoder& in) {
  const std::uint64_t count = LUMIVALE_TRY(in.read_count(2));
  StateVector result;
  for (std::uint64_t i = 0; i < count; ++i) {
    const ClientId client = LUMIVALE_TRY(in.read_var_uint());
    result.clocks_[client] = LUMIVALE_TRY(in.read_var_uint());
  }
  return result;
}

std::expected<StateVector, Error> StateVector::decode_v1(std::span<const std::uint8_t> bytes) {
  Decoder in(bytes);
  StateVector result = LUMIVALE_TRY(read_v1(in));
  LUMIVALE_TRY(in.expect_end());
  return result;
}

}  // namespace lumivale::ydoc
