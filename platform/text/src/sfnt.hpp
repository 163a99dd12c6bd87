// A bounds-checked reader of sfnt font files (TrueType, OpenType, collections).
// Every read checks the data's length: a truncated or lying file reads as
// fewer faces, fewer tables or missing values, never out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lumivale::text::sfnt {

using Bytes = std::span<const std::uint8_t>;

// Big-endian reads that fail (nothing) past the end.
class Reader {
 public:
  Reader() = default;
  explicit Reader(Bytes bytes) : bytes_(bytes) {}

  Bytes bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  bool has(std::size_t offset, std::size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::optional<std::uint8_t> u8(std::size_t offset) const;
  std::optional<std::uint16_t> u16(std::size_t offset) const;
  std::optional<std::int16_t> i16(std::size_t offset) const;
  std::optional<std::uint32_t> u24(std::size_t offset) const;
  std::optional<std::uint32_t> u32(std::size_t offset) const;
  std::optional<std::int32_t> i32(std::size_t offset) const;
  // The bytes from `offset` to the end (empty past it).
  Reader from(std::size_t offset) const;
  // Exactly `length` bytes at `offset`, or nothing.
  std::optional<Reader> sub(std::size_t offset, std::size_t length) const;

 private:
  Bytes bytes_;
};

constexpr std::uint32_t tag(const char (&text)[5]) {
  return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Collections list at most this many faces; the rest of a lying header is ignored.
inline constexpr std::size_t max_faces = 256;

// Offsets of the faces' table directories: each collection entry in order
// (only those whose 4 bytes lie in the data), or the single offset 0.
std::vector<std::uint32_t> face_offsets(Bytes file);
bool is_collection(Bytes file);

struct TableRecord {
  std::uint32_t tag = 0;
  std::uint32_t checksum = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::size_t record_position = 0;  // where the record lies in the file
};

// A face's table directory: the records that lie whole in the data.
struct Face {
  Bytes file;
  std::uint32_t offset = 0;
  std::uint32_t version = 0;
  std::vector<TableRecord> tables;

  const TableRecord* record(std::uint32_t table_tag) const;
  // The table's bytes, or nothing when it is absent or reaches past the data.
  std::optional<Reader> table(std::uint32_t table_tag) const;
  bool has_outlines() const;
};

// The face at `index`, or nothing when the index or its directory header lies
// outside the data.
std::optional<Face> read_face(Bytes file, std::uint32_t index);
// The table directory at `offset` (records taken while whole in the data).
std::optional<Face> read_face_at(Bytes file, std::uint32_t offset);

}  // namespace lumivale::text::sfnt
