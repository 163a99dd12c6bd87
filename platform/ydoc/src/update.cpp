#include "lumivale/ydoc/update.hpp"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "lumivale/base/try.hpp"

namespace lumivale::ydoc {
namespace {

constexpr std::uint8_t ref_gc = 0;
constexpr std::uint8_t ref_skip = 10;
constexpr std::uint8_t info_ref_mask = 0x1F;
constexpr std::uint8_t info_has_origin = 0x80;
constexpr std::uint8_t info_has_right_origin = 0x40;
constexpr std::uint8_t info_has_parent_sub = 0x20;

constexpr std::uint64_t parent_is_item = 0;
constexpr std::uint64_t parent_is_root = 1;

void write_id(Encoder& out, Id id) {
  out.write_var_uint(id.client);
  out.write_var_uint(id.clock);
}

std::expected<Id, Error> read_id(Decoder& in) {
  const ClientId client = LUMIVALE_TRY(in.read_var_uint());
  const Clock clock = LUMIVALE_TRY(in.read_var_uint());
  return Id{client, clock};
}

// Reads into `item`, a fresh item in its section: a struct is large, and
// moving it is not free.
std::expected<void, Error> read_item(Decoder& in, Item& item, Id id, std::uint8_t info) {
  item.id = id;
  if (info & info_has_origin) item.origin = LUMIVALE_TRY(read_id(in));
  if (info & info_has_right_origin) item.right_origin = LUMIVALE_TRY(read_id(in));
  item.has_parent_sub = (info & info_has_parent_sub) != 0;
  if (!item.origin && !item.right_origin) {
    const std::size_t start = in.position();
    const std::uint64_t marker = LUMIVALE_TRY(in.read_var_uint());
    if (marker == parent_is_root) {
      item.parent = LUMIVALE_TRY(in.read_var_string());
    } else if (marker == parent_is_item) {
      item.parent = LUMIVALE_TRY(read_id(in));
    } else {
      return std::unexpected(Error{ErrorKind::InvalidParentInfo, start, marker});
    }
    if (item.has_parent_sub) item.parent_sub = LUMIVALE_TRY(in.read_var_string());
  }
  item.content = LUMIVALE_TRY(read_content(in, info & info_ref_mask));
  return {};
}

// One struct of `client` at `clock`, appended to `structs`: an item, a GC run
// or a skip. On failure the caller drops the section.
std::expected<void, Error> read_struct(Decoder& in, Id id, std::vector<Struct>& structs) {
  const std::size_t start = in.position();
  const std::uint8_t info = LUMIVALE_TRY(in.read_u8());
  const std::uint8_t ref = info & info_ref_mask;
  if (ref == ref_gc || ref == ref_skip) {
    const Clock length = LUMIVALE_TRY(in.read_var_uint());
    if (length == 0) return std::unexpected(Error{ErrorKind::EmptyStruct, start});
    if (ref == ref_gc) {
      structs.emplace_back(Gc{id, length});
    } else {
      structs.emplace_back(Skip{id, length});
    }
    return {};
  }
  if (ref > ref_skip) return std::unexpected(Error{ErrorKind::UnknownContentRef, start, ref});
  auto& item = std::get<Item>(structs.emplace_back(std::in_place_type<Item>));
  return read_item(in, item, id, info);
}

}  // namespace

Id struct_id(const Struct& s) noexcept {
  return std::visit([](const auto& alternative) { return alternative.id; }, s);
}

Clock struct_length(const Struct& s) noexcept {
  if (const auto* item = std::get_if<Item>(&s)) return item->length();
  if (const auto* gc = std::get_if<Gc>(&s)) return gc->length;
  return std::get<Skip>(s).length;
}

void write_struct(Encoder& out, const Struct& s, Clock offset) {
  if (const auto* gc = std::get_if<Gc>(&s)) {
    out.write_u8(ref_gc);
    out.write_var_uint(gc->length - offset);
    return;
  }
  if (const auto* skip = std::get_if<Skip>(&s)) {
    out.write_u8(ref_skip);
    out.write_var_uint(skip->length - offset);
    return;
  }
  const Item& item = std::get<Item>(s);
  const std::optional<Id> origin =
      offset > 0 ? std::optional<Id>(Id{item.id.client, item.id.clock + offset - 1}) : item.origin;
  const bool keyed = item.has_parent_sub || item.parent_sub.has_value();
  out.write_u8(static_cast<std::uint8_t>(content_ref(item.content) | (origin ? info_has_origin : 0) |
                                         (item.right_origin ? info_has_right_origin : 0) |
                                         (keyed ? info_has_parent_sub : 0)));
  if (origin) write_id(out, *origin);
  if (item.right_origin) write_id(out, *item.right_origin);
  if (!origin && !item.right_origin) {
    // An item without origins always knows its parent.
    assert(!std::holds_alternative<std::monostate>(item.parent));
    if (const auto* root = std::get_if<std::string>(&item.parent)) {
      out.write_var_uint(parent_is_root);
      out.write_var_string(*root);
    } else {
      out.write_var_uint(parent_is_item);
      const auto* parent = std::get_if<Id>(&item.parent);
      write_id(out, parent ? *parent : Id{});
    }
    if (item.parent_sub) out.write_var_string(*item.parent_sub);
  }
  write_content(out, item.content, offset);
}

void write_client_structs(Encoder& out, ClientId client, std::span<const Struct> structs, Clock first_offset) {
  out.write_var_uint(structs.size());
  out.write_var_uint(client);
  out.write_var_uint(structs.empty() ? 0 : struct_id(structs.front()).clock + first_offset);
  for (std::size_t i = 0; i < structs.size(); ++i) write_struct(out, structs[i], i == 0 ? first_offset : 0);
}

Bytes encode_update_v1(const Update& update) {
  Encoder out;
  out.write_var_uint(update.clients.size());
  for (const ClientStructs& section : update.clients) write_client_structs(out, section.client, section.structs);
  update.delete_set.write_v1(out);
  return out.take();
}

namespace {

// `block`: none, one section per client; else at most that many structs per
// section, a client's run continuing over consecutive sections.
std::expected<Update, Error> decode_v1(std::span<const std::uint8_t> bytes, std::size_t block) {
  Decoder in(bytes);
  Update update;
  // A section takes at least five bytes: count, client, clock, and one struct
  // of an info byte and a length.
  const std::uint64_t section_count = LUMIVALE_TRY(in.read_count(5));
  std::unordered_set<ClientId> seen;
  update.clients.reserve(section_count);
  for (std::uint64_t s = 0; s < section_count; ++s) {
    const std::size_t section_start = in.position();
    const std::uint64_t struct_count = LUMIVALE_TRY(in.read_count(2));
    ClientStructs section;
    section.client = LUMIVALE_TRY(in.read_var_uint());
    Clock clock = LUMIVALE_TRY(in.read_var_uint());
    if (struct_count == 0) {
      return std::unexpected(Error{ErrorKind::EmptyClientSection, section_start, section.client});
    }
    if (!seen.insert(section.client).second) {
      return std::unexpected(Error{ErrorKind::DuplicateClient, section_start, section.client});
    }
    // A struct takes 2 bytes on the wire and ~100 times that in memory. Reserve
    // for the whole section at once (growing moves every struct, and a whole
    // document's state is one large section), but let a mere claim reserve no
    // more than one struct per 8 bytes of the remaining input.
    const std::uint64_t limit =
        std::min<std::uint64_t>(struct_count, std::max<std::uint64_t>(1 << 16, in.remaining() / 8));
    section.structs.reserve(block ? std::min<std::uint64_t>(limit, block) : limit);
    for (std::uint64_t i = 0; i < struct_count; ++i) {
      const std::size_t start = in.position();
      if (block && section.structs.size() == block) {
        update.clients.push_back(std::move(section));
        section = ClientStructs{update.clients.back().client, {}};
        section.structs.reserve(std::min<std::uint64_t>(struct_count - i, block));
      }
      LUMIVALE_TRY(read_struct(in, Id{section.client, clock}, section.structs));
      const Clock length = struct_length(section.structs.back());
      if (length > max_safe_integer - clock) {
        return std::unexpected(Error{ErrorKind::ClockOverflow, start, section.client});
      }
      clock += length;
    }
    update.clients.push_back(std::move(section));
  }
  update.delete_set = LUMIVALE_TRY(DeleteSet::read_v1(in));
  LUMIVALE_TRY(in.expect_end());
  return update;
}

}  // namespace

std::expected<Update, Error> decode_update_v1(std::span<const std::uint8_t> bytes) { return decode_v1(bytes, 0); }

namespace detail {

std::expected<Update, Error> decode_update_v1_in_blocks(std::span<const std::uint8_t> bytes) {
  // Blocks below the allocator's large-allocation size: a whole document's
  // state as one block was mapped afresh, and its pages faulted in, on every read.
  constexpr std::size_t block = 100'000 / sizeof(Struct);
  return decode_v1(bytes, block);
}

}  // namespace detail

}  // namespace lumivale::ydoc
