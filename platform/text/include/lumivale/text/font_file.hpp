// Facts of a font file read straight from its tables, by our own reader that
// checks every offset: deck fonts are document content and may be truncated
// or lie. A collection (".ttc") holds several faces; single files hold face 0.
//
//   if (auto facts = text::read_face_facts(font); facts && facts->italic_angle)
//     ...;   // post's italic angle, 16.16
//
// Failures are values: a face that cannot be read is a FontError, a table or
// field the face lacks is an empty optional.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/text/font_data.hpp"

namespace lumivale::text {

// An OpenType tag as one big-endian 32-bit value: tag("wght").
using Tag = std::uint32_t;
constexpr Tag tag(std::string_view four) {
  Tag value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | (i < four.size() ? std::uint8_t(four[i]) : 0x20u);
  return value;
}

struct FontError {
  enum class Kind {
    Unreadable,     // no face at that index, or its table directory or header cannot be read
    MissingTable,   // the face lacks a table the question needs
    GlyphNotFound,  // the glyph id lies beyond the face's glyph count
    BadOutline,     // the outline could not be drawn or holds a point that is not finite
  };
  Kind kind = Kind::Unreadable;
  std::string detail;

  // "unreadable font: no face 3 in the file".
  std::string display() const;
  // "Unreadable(unreadable font: no face 3 in the file)".
  std::string debug() const;
  friend bool operator==(const FontError&, const FontError&) = default;
};

// The number of faces of a font file: a collection's readable entries (at most
// 256), 1 for a single font, 0 for data that is not an sfnt file.
std::uint32_t face_count(std::span<const std::uint8_t> file);

// A table of one face, or an empty span when the face or table is absent or the
// table reaches past the data.
std::span<const std::uint8_t> face_table(const FontData& font, Tag table);

struct Os2Facts {
  std::uint16_t version = 0;
  std::uint16_t weight_class = 0;
  std::uint16_t width_class = 0;
  std::uint16_t fs_selection = 0;
  std::optional<std::int16_t> cap_height;  // sCapHeight, version 2 and later only
};

// One variation axis of `fvar`; values are 16.16 fixed point.
struct AxisRecord {
  Tag tag = 0;
  std::int32_t minimum = 0;
  std::int32_t default_value = 0;
  std::int32_t maximum = 0;
  friend bool operator==(const AxisRecord&, const AxisRecord&) = default;
};

// head's box of every glyph, in font units.
struct FontBox {
  std::int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  friend bool operator==(const FontBox&, const FontBox&) = default;
};

struct FaceFacts {
  std::uint16_t units_per_em = 0;
  std::optional<std::int32_t> italic_angle;  // post, 16.16; only from a table of at least 32 bytes
  bool fixed_pitch = false;                  // post isFixedPitch, from the same table
  std::optional<FontBox> bounds;             // head of at least 54 bytes; nothing for an empty box
  std::optional<std::uint16_t> mac_style;    // head; only from a table of at least 54 bytes
  std::optional<Os2Facts> os2;
  std::vector<AxisRecord> axes;  // fvar, in axis order; empty for a static face
  bool has_avar = false;
  bool has_outlines = false;  // glyf, CFF or CFF2
};

// Reads the facts of face `font.index`. Unreadable when the directory or the
// `head` table cannot be read.
[[nodiscard]] std::expected<FaceFacts, FontError> read_face_facts(const FontData& font);

// The axis records of an `fvar` table, or nothing when they cannot be read.
std::optional<std::vector<AxisRecord>> read_fvar_axes(std::span<const std::uint8_t> fvar);

struct NameEntry {
  std::uint16_t platform = 0;
  std::uint16_t encoding = 0;
  std::uint16_t language = 0;
  std::uint16_t name_id = 0;
  std::string text;  // UTF-8 (Unicode and Windows entries from UTF-16, Macintosh Roman decoded)
};

// Every entry of the `name` table that can be read and decoded.
std::vector<NameEntry> face_names(const FontData& font);
// The face's name of that id: Windows English (United States) first, then any
// Windows Unicode entry, then Unicode, then Macintosh Roman English.
std::optional<std::string> face_name(const FontData& font, std::uint16_t name_id);

}  // namespace lumivale::text
