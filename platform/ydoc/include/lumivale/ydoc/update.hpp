// A decoded Yjs update (format v1): the structs it carries and its delete set.
//
//   auto update = decode_update_v1(bytes);      // validates everything first
//   if (!update) return update.error();          // nothing was touched
//   Bytes again = encode_update_v1(*update);     // the same bytes yjs wrote
//
// An update lists, per client, a run of structs with consecutive clocks:
// items (content placed in a shared type), GC structs (deleted content of
// which nothing is kept) and skips (clocks the update does not carry). The
// decoder checks the whole input before returning: lengths against the bytes
// left, clocks below 2^53, every text as UTF-8 and every JSON text as JSON,
// content and type kinds, nesting depth, one section per client.
//
// `Item` is also what the document writes: a document item fills the same
// fields and is written with `write_struct`, from an offset when a peer already
// has its first clocks.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/ydoc/any.hpp"
#include "lumivale/ydoc/content.hpp"
#include "lumivale/ydoc/delete_set.hpp"
#include "lumivale/ydoc/encoding.hpp"
#include "lumivale/ydoc/error.hpp"
#include "lumivale/ydoc/id.hpp"
#include "lumivale/ydoc/state_vector.hpp"

namespace lumivale::ydoc {

/// The parent of an item: a root type by name, or the type held by the item
/// with that id. It is written only for an item with neither origin; a decoded
/// item with an origin has none (`std::monostate`), its reader takes the
/// neighbour's.
using Parent = std::variant<std::monostate, std::string, Id>;

struct Item {
  Id id;
  std::optional<Id> origin;        ///< last unit of the left neighbour when created
  std::optional<Id> right_origin;  ///< first unit of the right neighbour when created
  Parent parent;
  /// The map key. Written only with the parent, i.e. when both origins are absent.
  std::optional<std::string> parent_sub;
  /// Info bit 0x20: the item is a map entry. Set with `parent_sub`, and also for
  /// a decoded entry with an origin, whose key the update does not repeat.
  bool has_parent_sub = false;
  Content content;

  Clock length() const noexcept { return content_length(content); }
  friend bool operator==(const Item&, const Item&) = default;
};

/// Deleted content of which nothing is kept, not even its position.
struct Gc {
  Id id;
  Clock length = 0;
  friend bool operator==(const Gc&, const Gc&) = default;
};

/// Clocks an update leaves out (merged updates with gaps). Never part of a document.
struct Skip {
  Id id;
  Clock length = 0;
  friend bool operator==(const Skip&, const Skip&) = default;
};

using Struct = std::variant<Item, Gc, Skip>;

Id struct_id(const Struct& s) noexcept;
Clock struct_length(const Struct& s) noexcept;

/// The structs of one client, consecutive in clock order; never empty.
struct ClientStructs {
  ClientId client = 0;
  std::vector<Struct> structs;
  friend bool operator==(const ClientStructs&, const ClientStructs&) = default;
};

struct Update {
  std::vector<ClientStructs> clients;  ///< in wire order; yjs writes descending client ids
  DeleteSet delete_set;
  friend bool operator==(const Update&, const Update&) = default;
};

[[nodiscard]] std::expected<Update, Error> decode_update_v1(std::span<const std::uint8_t> bytes);
Bytes encode_update_v1(const Update& update);

/// One update holding everything the given ones hold, as yjs' mergeUpdates
/// writes it: clients by descending id, gaps as skips, deletions merged.
Update merge_updates(std::span<const Update> updates);
/// The part of `update` a peer at state `since` lacks, and all its deletions
/// (yjs' diffUpdate).
Update diff_update(const Update& update, const StateVector& since);

/// Writes one struct from `offset` (0 <= offset < length): the first `offset`
/// clocks are left out and an item then names its own previous unit as origin.
void write_struct(Encoder& out, const Struct& s, Clock offset = 0);
/// Writes a client's section: count, client, first clock, then the structs, the
/// first one from `first_offset`.
void write_client_structs(Encoder& out, ClientId client, std::span<const Struct> structs, Clock first_offset = 0);

}  // namespace lumivale::ydoc
