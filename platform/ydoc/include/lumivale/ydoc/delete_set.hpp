// A delete set: for each client, the clock ranges whose content is deleted.
//
// Every update ends with one; snapshots and undo steps hold them too. Ranges
// are kept in the order they were added; `sort_and_merge()` sorts each client's
// ranges by clock and joins touching or overlapping ones, which is the form
// yjs writes and the form `contains()` needs.
//
//   DeleteSet ds;
//   ds.add(1, 5, 2);                 // clocks 5 and 6 of client 1
//   ds.add(1, 0, 5);
//   ds.sort_and_merge();             // client 1: [0, 7)
//   ds.contains({1, 6});             // true
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "lumivale/ydoc/error.hpp"
#include "lumivale/ydoc/id.hpp"

namespace lumivale::ydoc {

struct DeleteRange {
  Clock clock = 0;
  Clock length = 0;

  Clock end() const noexcept { return clock + length; }
  friend bool operator==(const DeleteRange&, const DeleteRange&) = default;
};

class DeleteSet {
 public:
  /// Descending client id: the order of the wire.
  using Map = std::map<ClientId, std::vector<DeleteRange>, std::greater<>>;

  /// Appends a range; a zero length adds nothing.
  void add(ClientId client, Clock clock, Clock length);
  /// Appends a range as it is, even an empty one (a decoded update may hold one).
  void push(ClientId client, DeleteRange range) { clients_[client].push_back(range); }
  /// Appends every range of `other`; `sort_and_merge()` then joins them.
  void append(const DeleteSet& other);
  void sort_and_merge();
  /// Adds a range to a set that is sorted and merged, keeping it so; a zero
  /// length adds nothing.
  void add_merged(ClientId client, Clock clock, Clock length);
  /// Whether the range containing `id` is deleted. Needs `sort_and_merge()` first.
  bool contains(Id id) const noexcept;
  bool empty() const noexcept { return clients_.empty(); }
  const Map& clients() const noexcept { return clients_; }

  void write_v1(Encoder& out) const;
  Bytes encode_v1() const;
  /// Ranges keep their wire order; a client listed with no range is dropped, as yjs does.
  [[nodiscard]] static std::expected<DeleteSet, Error> read_v1(Decoder& in);
  [[nodiscard]] static std::expected<DeleteSet, Error> decode_v1(std::span<const std::uint8_t> bytes);

  friend bool operator==(const DeleteSet&, const DeleteSet&) = default;

 private:
  Map clients_;
};

}  // namespace lumivale::ydoc
