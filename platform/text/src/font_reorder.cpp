#include "font_reorder.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include <hb.h>

#include "sfnt.hpp"

namespace lumivale::text {
namespace {

using Bytes = std::vector<std::uint8_t>;
using sfnt::Reader;
using sfnt::tag;

constexpr std::size_t max_glyph_count = 65535;

std::unexpected<FontSubsetError> unsupported(std::string detail) {
  return std::unexpected(FontSubsetError{FontSubsetError::Kind::Unsupported, std::move(detail)});
}

void append_u8(Bytes& out, std::uint32_t value) { out.push_back(static_cast<std::uint8_t>(value)); }
void append_u16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}
void append_u32(Bytes& out, std::uint32_t value) {
  append_u16(out, value >> 16);
  append_u16(out, value & 0xFFFF);
}
void put_u16(Bytes& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value);
}
void put_u32(Bytes& out, std::size_t at, std::uint32_t value) {
  put_u16(out, at, value >> 16);
  put_u16(out, at + 2, value & 0xFFFF);
}
void append(Bytes& out, std::span<const std::uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
Bytes copy_of(const Reader& reader) { return Bytes(reader.bytes().begin(), reader.bytes().end()); }

// ---- The sfnt container ----

struct OutTable {
  std::uint32_t tag = 0;
  Bytes data;
};

std::uint32_t checksum(std::span<const std::uint8_t> data) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < data.size(); at += 4) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) word = (word << 8) | (at + i < data.size() ? data[at + i] : 0u);
    sum += word;
  }
  return sum;
}

// Tables in tag order, each on a 4-byte boundary, with head's checksum
// adjustment set for the whole file.
Bytes assemble(std::uint32_t version, std::vector<OutTable> tables) {
  std::sort(tables.begin(), tables.end(), [](const OutTable& a, const OutTable& b) { return a.tag < b.tag; });
  const auto count = static_cast<std::uint32_t>(tables.size());
  std::uint32_t power = 1, log = 0;
  while (power * 2 <= count) power *= 2, ++log;
  Bytes out;
  append_u32(out, version);
  append_u16(out, count);
  append_u16(out, power * 16);
  append_u16(out, log);
  append_u16(out, count * 16 - power * 16);
  std::size_t offset = out.size() + 16 * tables.size();
  std::optional<std::size_t> head_at;
  for (auto& table : tables) {
    if (table.tag == tag("head")) {
      put_u32(table.data, 8, 0);
      head_at = offset;
    }
    append_u32(out, table.tag);
    append_u32(out, checksum(table.data));
    append_u32(out, static_cast<std::uint32_t>(offset));
    append_u32(out, static_cast<std::uint32_t>(table.data.size()));
    offset += (table.data.size() + 3) & ~std::size_t(3);
  }
  for (const auto& table : tables) {
    append(out, table.data);
    out.resize((out.size() + 3) & ~std::size_t(3), 0);
  }
  if (head_at) put_u32(out, *head_at + 8, 0xB1B0AFBAu - checksum(out));
  return out;
}

// ---- Tables shared by both outline kinds ----

struct Metric {
  std::uint16_t advance = 0;
  std::uint16_t side_bearing = 0;
};

// hmtx in the new order, every glyph with its own advance.
Bytes horizontal_metrics(const sfnt::Face& face, std::span<const std::uint32_t> order) {
  const auto hhea = face.table(tag("hhea"));
  const auto hmtx = face.table(tag("hmtx")).value_or(Reader());
  const std::size_t long_metrics = hhea ? hhea->u16(34).value_or(0) : 0;
  Bytes out;
  for (std::uint32_t glyph : order) {
    Metric metric;
    if (long_metrics > 0) {
      const std::size_t last = std::min<std::size_t>(glyph, long_metrics - 1);
      metric.advance = hmtx.u16(4 * last).value_or(0);
      metric.side_bearing = glyph < long_metrics ? hmtx.u16(4 * glyph + 2).value_or(0)
                                                 : hmtx.u16(4 * long_metrics + 2 * (glyph - long_metrics)).value_or(0);
    }
    append_u16(out, metric.advance);
    append_u16(out, metric.side_bearing);
  }
  return out;
}

// head, hhea, maxp, hmtx and post for `count` glyphs, and the tables copied
// as they are.
std::expected<std::vector<OutTable>, FontSubsetError> common_tables(const sfnt::Face& face,
                                                                    std::span<const std::uint32_t> order,
                                                                    std::span<const std::uint32_t> copied) {
  const auto head = face.table(tag("head"));
  const auto hhea = face.table(tag("hhea"));
  const auto maxp = face.table(tag("maxp"));
  // The checks HarfBuzz and FreeType make before they read a face.
  const auto units_per_em = head ? head->u16(18) : std::nullopt;
  if (!head || head->size() < 54 || head->u16(0) != 1 || head->u32(12) != 0x5F0F3CF5 || !units_per_em ||
      *units_per_em < 16 || *units_per_em > 16384) {
    return unsupported("head table");
  }
  if (!hhea || hhea->size() < 36 || hhea->u16(0) != 1) return unsupported("hhea table");
  // TrueType outlines need maxp 1.0 (32 bytes); CFF ones take version 0.5.
  const bool truetype = face.record(tag("glyf")) != nullptr;
  if (!maxp || (truetype && (maxp->size() < 32 || maxp->u32(0) != 0x00010000))) return unsupported("maxp table");
  const auto count = static_cast<std::uint32_t>(order.size());
  std::vector<OutTable> tables;
  tables.push_back({tag("head"), copy_of(*head)});
  tables.back().data.resize(54);
  tables.push_back({tag("hhea"), copy_of(*hhea)});
  tables.back().data.resize(36);
  put_u16(tables.back().data, 34, count);
  Bytes new_maxp{0x00, 0x00, 0x50, 0x00, 0, 0};
  if (truetype) new_maxp = Bytes(maxp->bytes().begin(), maxp->bytes().begin() + 32);
  put_u16(new_maxp, 4, count);
  tables.push_back({tag("maxp"), std::move(new_maxp)});
  tables.push_back({tag("hmtx"), horizontal_metrics(face, order)});
  // Format 3: no glyph names, which would follow the old numbering.
  Bytes post(32, 0);
  if (const auto old = face.table(tag("post")); old && old->size() >= 32) {
    std::copy_n(old->bytes().begin(), 32, post.begin());
  }
  put_u32(post, 0, 0x00030000);
  tables.push_back({tag("post"), std::move(post)});
  for (std::uint32_t kept : copied) {
    if (const auto table = face.table(kept)) tables.push_back({kept, copy_of(*table)});
  }
  return tables;
}

// The caller's glyphs, then `extra` in id order; checks the caller's list.
std::expected<std::vector<std::uint32_t>, FontSubsetError> final_order(std::span<const std::uint32_t> glyphs,
                                                                       const std::set<std::uint32_t>& extra) {
  std::vector<std::uint32_t> order(glyphs.begin(), glyphs.end());
  order.insert(order.end(), extra.begin(), extra.end());
  if (order.size() > max_glyph_count) {
    return std::unexpected(FontSubsetError{FontSubsetError::Kind::TooManyGlyphs, std::to_string(order.size())});
  }
  return order;
}

// ---- TrueType outlines ----

struct GlyfFont {
  Reader glyf;
  Reader loca;
  bool long_offsets = false;
  std::size_t count = 0;

  std::optional<Reader> glyph(std::uint32_t id) const {
    if (id >= count) return std::nullopt;
    std::optional<std::size_t> start, end;
    if (long_offsets) {
      start = loca.u32(4 * std::size_t(id));
      end = loca.u32(4 * std::size_t(id) + 4);
    } else {
      if (auto s = loca.u16(2 * std::size_t(id))) start = std::size_t(*s) * 2;
      if (auto e = loca.u16(2 * std::size_t(id) + 2)) end = std::size_t(*e) * 2;
    }
    if (!start || !end || *end < *start) return std::nullopt;
    return glyf.sub(*start, *end - *start);
  }
};

// Positions of the glyph ids of a composite glyph's components (none for a
// simple glyph); false when the records run past the glyph.
bool component_positions(const Reader& glyph, std::vector<std::size_t>& positions) {
  positions.clear();
  if (glyph.size() < 10 || *glyph.i16(0) >= 0) return true;
  std::size_t at = 10;
  for (;;) {
    const auto flags = glyph.u16(at);
    if (!flags || !glyph.has(at + 2, 2)) return false;
    positions.push_back(at + 2);
    at += (*flags & 0x0001) ? 8u : 6u;
    if (*flags & 0x0008)
      at += 2;
    else if (*flags & 0x0040)
      at += 4;
    else if (*flags & 0x0080)
      at += 8;
    if (at > glyph.size()) return false;
    if (!(*flags & 0x0020)) return true;
  }
}

// Whether the records of a simple glyph (contour ends, instructions, flags,
// coordinates) lie inside its data.
bool simple_glyph_is_whole(const Reader& glyph) {
  const auto contours = glyph.i16(0);
  if (!contours || *contours < 0 || glyph.size() < 10) return contours && *contours < 0;
  std::size_t points = 0;
  for (std::size_t c = 0; c < std::size_t(*contours); ++c) {
    const auto end = glyph.u16(10 + 2 * c);
    if (!end || (c > 0 && std::size_t(*end) + 1 < points)) return false;
    points = std::size_t(*end) + 1;
  }
  std::size_t at = 10 + 2 * std::size_t(*contours);
  const auto instructions = glyph.u16(at);
  if (!instructions) return *contours == 0;
  at += 2 + std::size_t(*instructions);
  std::size_t x_bytes = 0, y_bytes = 0;
  for (std::size_t point = 0; point < points;) {
    const auto flag = glyph.u8(at++);
    if (!flag) return false;
    std::size_t repeat = 1;
    if (*flag & 0x08) {
      const auto times = glyph.u8(at++);
      if (!times) return false;
      repeat += *times;
    }
    repeat = std::min(repeat, points - point);
    x_bytes += repeat * ((*flag & 0x02) ? 1 : (*flag & 0x10) ? 0 : 2);
    y_bytes += repeat * ((*flag & 0x04) ? 1 : (*flag & 0x20) ? 0 : 2);
    point += repeat;
  }
  return glyph.has(at, x_bytes + y_bytes);
}

std::expected<Bytes, FontSubsetError> reorder_glyf(const sfnt::Face& face, std::span<const std::uint32_t> glyphs) {
  const auto head = face.table(tag("head"));
  const auto maxp = face.table(tag("maxp"));
  const auto loca = face.table(tag("loca"));
  const auto glyf = face.table(tag("glyf"));
  if (!head || !maxp || !loca || !glyf || !head->i16(50) || !maxp->u16(4)) return unsupported("glyf tables");
  const GlyfFont font{*glyf, *loca, *head->i16(50) != 0, *maxp->u16(4)};

  std::unordered_map<std::uint32_t, std::uint16_t> listed;
  for (std::size_t i = 0; i < glyphs.size(); ++i) listed.emplace(glyphs[i], static_cast<std::uint16_t>(i));
  std::set<std::uint32_t> extra;
  for (std::uint32_t id = 0; id < font.count; ++id) {
    if (auto data = font.glyph(id); data && data->size() > 0 && !listed.contains(id)) extra.insert(id);
  }
  // Components of kept glyphs, however deep.
  std::vector<std::size_t> positions;
  std::vector<std::uint32_t> pending(glyphs.begin(), glyphs.end());
  pending.insert(pending.end(), extra.begin(), extra.end());
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    const auto data = font.glyph(id);
    if (!data) return unsupported("glyph " + std::to_string(id) + " lies outside glyf");
    if (!component_positions(*data, positions)) return unsupported("composite glyph " + std::to_string(id));
    for (std::size_t at : positions) {
      const std::uint32_t component = *data->u16(at);
      if (component >= font.count) return unsupported("component of glyph " + std::to_string(id));
      if (!listed.contains(component) && extra.insert(component).second) pending.push_back(component);
    }
  }
  auto order = final_order(glyphs, extra);
  if (!order) return std::unexpected(order.error());
  std::unordered_map<std::uint32_t, std::uint16_t> number;
  for (std::size_t i = 0; i < order->size(); ++i) number.emplace((*order)[i], static_cast<std::uint16_t>(i));

  Bytes new_glyf;
  Bytes new_loca;
  for (std::uint32_t id : *order) {
    append_u32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));
    const Reader data = *font.glyph(id);
    const std::size_t start = new_glyf.size();
    append(new_glyf, data.bytes());
    component_positions(data, positions);
    for (std::size_t at : positions) put_u16(new_glyf, start + at, number.at(*data.u16(at)));
    new_glyf.resize((new_glyf.size() + 3) & ~std::size_t(3), 0);
  }
  append_u32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));

  auto tables = common_tables(face, *order,
                              std::array{tag("OS/2"), tag("name"), tag("cvt "), tag("fpgm"), tag("prep"), tag("gasp")});
  if (!tables) return std::unexpected(tables.error());
  for (auto& table : *tables) {
    if (table.tag == tag("head")) put_u16(table.data, 50, 1);  // long loca offsets
  }
  tables->push_back({tag("glyf"), std::move(new_glyf)});
  tables->push_back({tag("loca"), std::move(new_loca)});
  return assemble(0x00010000, std::move(*tables));
}

// ---- CFF outlines ----

struct Index {
  std::size_t start = 0;                                   // of the INDEX in the table
  std::size_t end = 0;                                     // just past it
  std::vector<std::pair<std::size_t, std::size_t>> items;  // offset and length in the table
};

std::optional<Index> read_index(const Reader& cff, std::size_t at) {
  const auto count = cff.u16(at);
  if (!count) return std::nullopt;
  Index index{at, at + 2, {}};
  if (*count == 0) return index;
  const auto size = cff.u8(at + 2);
  if (!size || *size < 1 || *size > 4) return std::nullopt;
  const auto offset = [&](std::size_t i) -> std::optional<std::size_t> {
    std::size_t value = 0;
    for (std::size_t b = 0; b < *size; ++b) {
      const auto byte = cff.u8(at + 3 + i * *size + b);
      if (!byte) return std::nullopt;
      value = (value << 8) | *byte;
    }
    return value;
  };
  const std::size_t data = at + 3 + (std::size_t(*count) + 1) * *size - 1;
  index.items.reserve(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    const auto first = offset(i), last = offset(i + 1);
    if (!first || !last || *first < 1 || *last < *first || !cff.has(data + *first, *last - *first)) return std::nullopt;
    index.items.emplace_back(data + *first, *last - *first);
  }
  index.end = data + offset(*count).value_or(1);
  return index;
}

void append_index(Bytes& out, const std::vector<std::span<const std::uint8_t>>& items) {
  append_u16(out, static_cast<std::uint32_t>(items.size()));
  if (items.empty()) return;
  std::size_t total = 1;
  for (const auto& item : items) total += item.size();
  const std::uint32_t size = total <= 0xFF ? 1 : total <= 0xFFFF ? 2 : total <= 0xFFFFFF ? 3 : 4;
  append_u8(out, size);
  std::size_t offset = 1;
  const auto append_offset = [&] {
    for (std::uint32_t b = size; b-- > 0;) append_u8(out, static_cast<std::uint32_t>(offset >> (8 * b)));
  };
  append_offset();
  for (const auto& item : items) {
    offset += item.size();
    append_offset();
  }
  for (const auto& item : items) append(out, item);
}

std::size_t index_size(const std::vector<std::span<const std::uint8_t>>& items) {
  Bytes scratch;
  append_index(scratch, items);
  return scratch.size();
}

// One operator of a DICT with its operands as written, and their integer
// values (0 for reals).
struct DictEntry {
  std::uint16_t op = 0;  // 12 x as 0x0C00 | x
  Bytes operands;
  std::vector<std::int64_t> values;
};

constexpr std::uint16_t op_charset = 15, op_encoding = 16, op_charstrings = 17, op_private = 18, op_subrs = 19;
constexpr std::uint16_t op_charstring_type = 0x0C06, op_ros = 0x0C1E;

std::optional<std::vector<DictEntry>> read_dict(std::span<const std::uint8_t> dict) {
  std::vector<DictEntry> entries;
  DictEntry current;
  for (std::size_t at = 0; at < dict.size();) {
    const std::uint8_t b0 = dict[at];
    const auto need = [&](std::size_t n) { return at + n <= dict.size(); };
    std::size_t length = 0;
    std::int64_t value = 0;
    if (b0 <= 21) {
      if (b0 == 12) {
        if (!need(2)) return std::nullopt;
        current.op = static_cast<std::uint16_t>(0x0C00 | dict[at + 1]);
        at += 2;
      } else {
        current.op = b0;
        at += 1;
      }
      entries.push_back(std::move(current));
      current = {};
      continue;
    }
    if (b0 == 28) {
      length = 3;
      if (!need(3)) return std::nullopt;
      value = static_cast<std::int16_t>((dict[at + 1] << 8) | dict[at + 2]);
    } else if (b0 == 29) {
      length = 5;
      if (!need(5)) return std::nullopt;
      value = static_cast<std::int32_t>((std::uint32_t(dict[at + 1]) << 24) | (std::uint32_t(dict[at + 2]) << 16) |
                                        (std::uint32_t(dict[at + 3]) << 8) | dict[at + 4]);
    } else if (b0 == 30) {
      length = 1;
      for (;;) {
        if (!need(length + 1)) return std::nullopt;
        const std::uint8_t nibbles = dict[at + length++];
        if ((nibbles & 0x0F) == 0x0F || (nibbles >> 4) == 0x0F) break;
      }
    } else if (b0 >= 32 && b0 <= 246) {
      length = 1;
      value = b0 - 139;
    } else if (b0 >= 247 && b0 <= 254) {
      length = 2;
      if (!need(2)) return std::nullopt;
      value = b0 <= 250 ? (b0 - 247) * 256 + dict[at + 1] + 108 : -(b0 - 251) * 256 - dict[at + 1] - 108;
    } else {
      return std::nullopt;
    }
    append(current.operands, dict.subspan(at, length));
    current.values.push_back(value);
    at += length;
  }
  return entries;
}

const DictEntry* find_op(const std::vector<DictEntry>& dict, std::uint16_t op) {
  for (const auto& entry : dict) {
    if (entry.op == op) return &entry;
  }
  return nullptr;
}

void append_op(Bytes& out, std::uint16_t op) {
  if (op >= 0x0C00) append_u8(out, 12);
  append_u8(out, op & 0xFF);
}

// Offsets are written as five-byte integers, so a DICT's size is known before
// the offsets are.
void append_offset_entry(Bytes& out, std::uint16_t op, std::initializer_list<std::size_t> values) {
  for (std::size_t value : values) {
    append_u8(out, 29);
    append_u32(out, static_cast<std::uint32_t>(value));
  }
  append_op(out, op);
}

// The DICT without the operators in `dropped`.
Bytes dict_without(const std::vector<DictEntry>& dict, std::initializer_list<std::uint16_t> dropped) {
  Bytes out;
  for (const auto& entry : dict) {
    if (std::find(dropped.begin(), dropped.end(), entry.op) != dropped.end()) continue;
    append(out, entry.operands);
    append_op(out, entry.op);
  }
  return out;
}

// A Private DICT with its local subroutines, ready to be placed anywhere.
struct PrivatePart {
  Bytes dict;  // Subrs, when there are any, points just past the DICT
  Bytes subrs;
};

std::optional<PrivatePart> read_private(const Reader& cff, const DictEntry* entry) {
  if (!entry) return PrivatePart{};
  if (entry->values.size() != 2 || entry->values[0] < 0 || entry->values[1] < 0) return std::nullopt;
  const auto size = static_cast<std::size_t>(entry->values[0]);
  const auto offset = static_cast<std::size_t>(entry->values[1]);
  const auto bytes = cff.sub(offset, size);
  if (!bytes) return std::nullopt;
  auto dict = read_dict(bytes->bytes());
  if (!dict) return std::nullopt;
  PrivatePart part{dict_without(*dict, {op_subrs}), {}};
  if (const DictEntry* subrs = find_op(*dict, op_subrs)) {
    if (subrs->values.size() != 1 || subrs->values[0] < 0) return std::nullopt;
    const auto index = read_index(cff, offset + static_cast<std::size_t>(subrs->values[0]));
    if (!index) return std::nullopt;
    append(part.subrs, cff.bytes().subspan(index->start, index->end - index->start));
    Bytes with_subrs = part.dict;
    append_offset_entry(with_subrs, op_subrs, {with_subrs.size() + 6});
    part.dict = std::move(with_subrs);
  }
  return part;
}

// Glyph id to SID (name-keyed) or CID; glyph 0 is .notdef.
std::optional<std::vector<std::uint16_t>> read_charset(const Reader& cff, std::int64_t offset, std::size_t count) {
  std::vector<std::uint16_t> ids(count, 0);
  if (offset == 0) {  // ISOAdobe: SID i for glyph i
    for (std::size_t i = 0; i < count; ++i) ids[i] = static_cast<std::uint16_t>(std::min<std::size_t>(i, 228));
    return ids;
  }
  if (offset < 3) return std::nullopt;  // the Expert charsets
  const auto at = static_cast<std::size_t>(offset);
  const auto format = cff.u8(at);
  if (!format) return std::nullopt;
  std::size_t glyph = 1, cursor = at + 1;
  while (glyph < count) {
    if (*format == 0) {
      const auto sid = cff.u16(cursor);
      if (!sid) return std::nullopt;
      ids[glyph++] = *sid;
      cursor += 2;
    } else if (*format == 1 || *format == 2) {
      const auto first = cff.u16(cursor);
      const auto left = *format == 1 ? std::optional<std::uint16_t>(cff.u8(cursor + 2)) : cff.u16(cursor + 2);
      if (!first || !left) return std::nullopt;
      for (std::size_t i = 0; i <= *left && glyph < count; ++i) ids[glyph++] = static_cast<std::uint16_t>(*first + i);
      cursor += *format == 1 ? 3u : 4u;
    } else {
      return std::nullopt;
    }
  }
  return ids;
}

std::span<const std::uint8_t> item(const Reader& cff, std::pair<std::size_t, std::size_t> at) {
  return cff.bytes().subspan(at.first, at.second);
}
std::span<const std::uint8_t> raw(const Reader& cff, const Index& index) {
  return cff.bytes().subspan(index.start, index.end - index.start);
}

std::expected<Bytes, FontSubsetError> reorder_cff_table(const Reader& cff, std::span<const std::uint32_t> glyphs,
                                                        std::vector<std::uint32_t>& order) {
  const auto header_size = cff.u8(2);
  if (cff.u8(0) != 1 || !header_size || *header_size < 4) return unsupported("CFF header");
  const auto names = read_index(cff, *header_size);
  const auto top_dicts = names ? read_index(cff, names->end) : std::nullopt;
  const auto strings = top_dicts ? read_index(cff, top_dicts->end) : std::nullopt;
  const auto global_subrs = strings ? read_index(cff, strings->end) : std::nullopt;
  if (!global_subrs || top_dicts->items.size() != 1) return unsupported("CFF indexes");
  const auto top = read_dict(item(cff, top_dicts->items[0]));
  if (!top) return unsupported("CFF top DICT");
  if (const DictEntry* type = find_op(*top, op_charstring_type); type && type->values != std::vector<std::int64_t>{2}) {
    return unsupported("Type 1 charstrings");
  }
  const DictEntry* charstrings_entry = find_op(*top, op_charstrings);
  if (!charstrings_entry || charstrings_entry->values.size() != 1) return unsupported("CFF CharStrings");
  const auto charstrings =
      read_index(cff, static_cast<std::size_t>(std::max<std::int64_t>(0, charstrings_entry->values[0])));
  if (!charstrings || charstrings->items.empty()) return unsupported("CFF CharStrings");
  const std::size_t count = charstrings->items.size();
  const DictEntry* charset_entry = find_op(*top, op_charset);
  const auto charset =
      read_charset(cff, charset_entry && !charset_entry->values.empty() ? charset_entry->values[0] : 0, count);
  if (!charset) return unsupported("CFF charset");
  // CID-keyed fonts would need their FDSelect and FDArray rebuilt too; they take the Type3 road.
  if (find_op(*top, op_ros)) return unsupported("CID-keyed CFF");

  std::unordered_map<std::uint32_t, std::uint16_t> listed;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i] >= count) return unsupported("glyph " + std::to_string(glyphs[i]) + " past the CharStrings");
    listed.emplace(glyphs[i], static_cast<std::uint16_t>(i));
  }
  // Glyphs dropped by the subset are a lone endchar; anything longer was kept
  // for the listed ones (accents of seac).
  std::set<std::uint32_t> extra;
  for (std::uint32_t id = 0; id < count; ++id) {
    if (charstrings->items[id].second > 1 && !listed.contains(id)) extra.insert(id);
  }
  auto final = final_order(glyphs, extra);
  if (!final) return std::unexpected(final.error());
  order = std::move(*final);
  const std::size_t n = order.size();

  std::vector<std::span<const std::uint8_t>> new_charstrings;
  for (std::uint32_t id : order) new_charstrings.push_back(item(cff, charstrings->items[id]));
  Bytes new_charset{0};
  for (std::size_t i = 1; i < n; ++i) append_u16(new_charset, (*charset)[order[i]]);

  auto private_part = read_private(cff, find_op(*top, op_private));
  if (!private_part) return unsupported("CFF Private DICT");

  // Layout: header, Name, Top DICT, String, Global Subrs, charset,
  // CharStrings, Private DICT with its Subrs.
  const Bytes top_base = dict_without(*top, {op_charset, op_encoding, op_charstrings, op_private});
  const std::size_t top_size = top_base.size() + 6 + 6 + 11;
  const std::size_t charset_at = *header_size + (names->end - names->start) + index_size({Bytes(top_size)}) +
                                 (strings->end - strings->start) + (global_subrs->end - global_subrs->start);
  const std::size_t charstrings_at = charset_at + new_charset.size();
  const std::size_t private_at = charstrings_at + index_size(new_charstrings);

  Bytes top_dict = top_base;
  append_offset_entry(top_dict, op_charset, {charset_at});
  append_offset_entry(top_dict, op_charstrings, {charstrings_at});
  append_offset_entry(top_dict, op_private, {private_part->dict.size(), private_at});

  Bytes out(cff.bytes().begin(), cff.bytes().begin() + *header_size);
  append(out, raw(cff, *names));
  append_index(out, {top_dict});
  append(out, raw(cff, *strings));
  append(out, raw(cff, *global_subrs));
  append(out, new_charset);
  append_index(out, new_charstrings);
  if (out.size() != private_at) return unsupported("CFF layout");
  append(out, private_part->dict);
  append(out, private_part->subrs);
  return out;
}

std::expected<Bytes, FontSubsetError> reorder_cff(const sfnt::Face& face, std::span<const std::uint32_t> glyphs) {
  const auto cff = face.table(tag("CFF "));
  if (!cff) return unsupported("CFF table");
  std::vector<std::uint32_t> order;
  auto table = reorder_cff_table(*cff, glyphs, order);
  if (!table) return std::unexpected(table.error());
  auto tables = common_tables(face, order, std::array{tag("OS/2"), tag("name")});
  if (!tables) return std::unexpected(tables.error());
  tables->push_back({tag("CFF "), std::move(*table)});
  return assemble(tag("OTTO"), std::move(*tables));
}

}  // namespace

bool glyf_header_is_sound(std::span<const std::uint8_t> file, std::uint32_t index) {
  const auto face = sfnt::read_face(file, index);
  if (!face) return false;
  if (!face->record(tag("glyf"))) return true;
  const auto head = face->table(tag("head"));
  if (!head) return false;
  const auto loca_format = head->i16(50);
  const auto data_format = head->i16(52);
  return loca_format && data_format && (*loca_format == 0 || *loca_format == 1) && *data_format == 0;
}

bool glyph_outlines_are_whole(std::span<const std::uint8_t> file, std::uint32_t index) {
  const auto face = sfnt::read_face(file, index);
  if (!face) return false;
  if (!face->record(tag("glyf"))) return true;
  const auto head = face->table(tag("head"));
  const auto maxp = face->table(tag("maxp"));
  const auto loca = face->table(tag("loca"));
  const auto glyf = face->table(tag("glyf"));
  if (!head || !maxp || !loca || !glyf || !glyf_header_is_sound(file, index) || !maxp->u16(4)) return false;
  const GlyfFont font{*glyf, *loca, *head->i16(50) != 0, *maxp->u16(4)};
  std::vector<std::size_t> positions;
  for (std::uint32_t id = 0; id < font.count; ++id) {
    const auto data = font.glyph(id);
    if (!data) return false;
    if (data->size() == 0) continue;
    if (!simple_glyph_is_whole(*data) || !component_positions(*data, positions)) return false;
    for (std::size_t at : positions) {
      if (*data->u16(at) >= font.count) return false;
    }
  }
  return true;
}

std::expected<std::vector<std::uint8_t>, FontSubsetError> reorder_glyphs(std::span<const std::uint8_t> file,
                                                                         std::span<const std::uint32_t> glyphs) {
  const auto face = sfnt::read_face(file, 0);
  if (!face) return std::unexpected(FontSubsetError{FontSubsetError::Kind::Unreadable, "subset directory"});
  if (face->record(tag("fvar")) || face->record(tag("gvar")) || face->record(tag("CFF2"))) {
    return unsupported(face->record(tag("CFF2")) ? "CFF2 outlines" : "variable outlines");
  }
  auto file_out = face->record(tag("glyf"))   ? reorder_glyf(*face, glyphs)
                  : face->record(tag("CFF ")) ? reorder_cff(*face, glyphs)
                                              : unsupported("no outlines");
  if (!file_out) return file_out;
  // What HarfBuzz cannot read back is of no use to a viewer either.
  hb_blob_t* blob =
      hb_blob_create_or_fail(reinterpret_cast<const char*>(file_out->data()), static_cast<unsigned>(file_out->size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* reopened = hb_face_create(blob, 0);
  const bool readable = hb_face_get_glyph_count(reopened) >= glyphs.size();
  hb_face_destroy(reopened);
  hb_blob_destroy(blob);
  if (!readable) return unsupported("the subset does not read back");
  return file_out;
}

}  // namespace lumivale::text
