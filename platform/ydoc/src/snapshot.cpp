#include "lumivale/ydoc/snapshot.hpp"

#include "lumivale/base/try.hpp"

namespace lumivale::ydoc {

Bytes Snapshot::encode_v1() const {
  Encoder out;
  delete_set.write_v1(out);
  state_vector.write_v1(out);
  return out.take();
}

std::expected<Snapshot, Error> Snapshot::decode_v1(std::span<const std::uint8_t> bytes) {
  Decoder in(bytes);
  Snapshot result;
  result.delete_set = LUMIVALE_TRY(DeleteSet::read_v1(in));
  result.state_vector = LUMIVALE_TRY(StateVector::read_v1(in));
  LUMIVALE_TRY(in.expect_end());
  return result;
}

}  // namespace lumivale::ydoc
