// A snapshot: a document's state vector and delete set at one moment.
//
// Enough to tell, for every item, whether it existed and was visible then.
// Encoded as yjs' `encodeSnapshot` does: the delete set, then the state vector.
//
//   auto snapshot = Snapshot::decode_v1(bytes);
//   Bytes again = snapshot->encode_v1();
#pragma once

#include <expected>
#include <span>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/delete_set.hpp"
#include "lumivale/ydoc/error.hpp"
#include "lumivale/ydoc/state_vector.hpp"

namespace lumivale::ydoc {

struct Snapshot {
  DeleteSet delete_set;
  StateVector state_vector;

  Bytes encode_v1() const;
  [[nodiscard]] static std::expected<Snapshot, Error> decode_v1(std::span<const std::uint8_t> bytes);

  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

}  // namespace lumivale::ydoc
