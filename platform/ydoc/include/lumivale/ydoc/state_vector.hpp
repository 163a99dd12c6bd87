// A state vector: for each client, the next clock it will write.
//
// A peer sends its state vector (sync step 1) to learn what it lacks; the
// answer is everything past those clocks. Clients absent from the vector are at
// clock 0. Written as a count, then (client, clock) pairs by descending client
// id, as yjs writes them:
//
//   StateVector sv;
//   sv.set(1, 4);
//   Bytes wire = sv.encode_v1();                        // 01 01 04
//   auto back = StateVector::decode_v1(wire);
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <span>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "lumivale/ydoc/error.hpp"
#include "lumivale/ydoc/id.hpp"

namespace lumivale::ydoc {

class StateVector {
 public:
  /// Descending client id: the order of the wire.
  using Map = std::map<ClientId, Clock, std::greater<>>;

  Clock get(ClientId client) const noexcept;
  void set(ClientId client, Clock clock) { clocks_[client] = clock; }
  bool empty() const noexcept { return clocks_.empty(); }
  std::size_t size() const noexcept { return clocks_.size(); }
  const Map& clocks() const noexcept { return clocks_; }

  void write_v1(Encoder& out) const;
  Bytes encode_v1() const;
  /// A client named twice keeps its last clock, as yjs reads it.
  [[nodiscard]] static std::expected<StateVector, Error> read_v1(Decoder& in);
  [[nodiscard]] static std::expected<StateVector, Error> decode_v1(std::span<const std::uint8_t> bytes);

  friend bool operator==(const StateVector&, const StateVector&) = default;

 private:
  Map clocks_;
};

}  // namespace lumivale::ydoc
