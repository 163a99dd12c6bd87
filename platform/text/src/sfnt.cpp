#include "sfnt.hpp"

#include <algorithm>

namespace lumivale::text::sfnt {

std::optional<std::uint8_t> Reader::u8(std::size_t offset) const {
  if (!has(offset, 1)) return std::nullopt;
  return bytes_[offset];
}

std::optional<std::uint16_t> Reader::u16(std::size_t offset) const {
  if (!has(offset, 2)) return std::nullopt;
  return static_cast<std::uint16_t>((bytes_[offset] << 8) | bytes_[offset + 1]);
}

std::optional<std::int16_t> Reader::i16(std::size_t offset) const {
  auto value = u16(offset);
  if (!value) return std::nullopt;
  return static_cast<std::int16_t>(*value);
}

std::optional<std::uint32_t> Reader::u24(std::size_t offset) const {
  if (!has(offset, 3)) return std::nullopt;
  return (std::uint32_t(bytes_[offset]) << 16) | (std::uint32_t(bytes_[offset + 1]) << 8) |
         std::uint32_t(bytes_[offset + 2]);
}

std::optional<std::uint32_t> Reader::u32(std::size_t offset) const {
  if (!has(offset, 4)) return std::nullopt;
  return (std::uint32_t(bytes_[offset]) << 24) | (std::uint32_t(bytes_[offset + 1]) << 16) |
         (std::uint32_t(bytes_[offset + 2]) << 8) | std::uint32_t(bytes_[offset + 3]);
}

std::optional<std::int32_t> Reader::i32(std::size_t offset) const {
  auto value = u32(offset);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

Reader Reader::from(std::size_t offset) const {
  if (offset >= bytes_.size()) return Reader();
  return Reader(bytes_.subspan(offset));
}

std::optional<Reader> Reader::sub(std::size_t offset, std::size_t length) const {
  if (!has(offset, length)) return std::nullopt;
  return Reader(bytes_.subspan(offset, length));
}

bool is_collection(Bytes file) { return Reader(file).u32(0) == tag("ttcf"); }

std::vector<std::uint32_t> face_offsets(Bytes file) {
  Reader reader(file);
  if (!is_collection(file)) return {0};
  std::vector<std::uint32_t> offsets;
  const std::size_t count = std::min<std::size_t>(reader.u32(8).value_or(0), max_faces);
  for (std::size_t i = 0; i < count; ++i) {
    auto offset = reader.u32(12 + 4 * i);
    if (!offset) break;
    offsets.push_back(*offset);
  }
  return offsets;
}

const TableRecord* Face::record(std::uint32_t table_tag) const {
  for (const auto& table : tables) {
    if (table.tag == table_tag) return &table;
  }
  return nullptr;
}

std::optional<Reader> Face::table(std::uint32_t table_tag) const {
  const TableRecord* found = record(table_tag);
  if (!found) return std::nullopt;
  return Reader(file).sub(found->offset, found->length);
}

bool Face::has_outlines() const { return record(tag("glyf")) || record(tag("CFF ")) || record(tag("CFF2")); }

std::optional<Face> read_face_at(Bytes file, std::uint32_t offset) {
  Reader reader(file);
  auto version = reader.u32(offset);
  auto count = reader.u16(std::size_t(offset) + 4);
  if (!version || !count) return std::nullopt;
  Face face{file, offset, *version, {}};
  face.tables.reserve(std::min<std::size_t>(*count, file.size() / 16));
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t at = std::size_t(offset) + 12 + 16 * i;
    if (!reader.has(at, 16)) break;
    face.tables.push_back({*reader.u32(at), *reader.u32(at + 4), *reader.u32(at + 8), *reader.u32(at + 12), at});
  }
  return face;
}

std::optional<Face> read_face(Bytes file, std::uint32_t index) {
  auto offsets = face_offsets(file);
  if (index >= offsets.size()) return std::nullopt;
  return read_face_at(file, offsets[index]);
}

}  // namespace lumivale::text::sfnt
