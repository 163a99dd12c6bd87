#include "lumivale/text/font_file.hpp"

#include "lumivale/base/utf8.hpp"
#include "sfnt.hpp"

namespace lumivale::text {
namespace {

// The upper half of Macintosh Roman.
constexpr char16_t mac_roman_high[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

std::string decode_utf16be(sfnt::Reader text) {
  std::string out;
  for (std::size_t at = 0; at + 1 < text.size(); at += 2) {
    char32_t unit = *text.u16(at);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      auto low = text.u16(at + 2);
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (*low - 0xDC00);
        at += 2;
      } else {
        unit = base::replacement_character;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      unit = base::replacement_character;
    }
    base::append_utf8(out, unit);
  }
  return out;
}

std::string decode_mac_roman(sfnt::Reader text) {
  std::string out;
  for (std::uint8_t byte : text.bytes()) {
    base::append_utf8(out, byte < 0x80 ? char32_t(byte) : char32_t(mac_roman_high[byte - 0x80]));
  }
  return out;
}

std::optional<sfnt::Face> face_of(const FontData& font) { return sfnt::read_face(font.blob.bytes(), font.index); }

}  // namespace

std::string FontError::display() const {
  switch (kind) {
    case Kind::Unreadable:
      return "unreadable font: " + detail;
    case Kind::MissingTable:
      return "missing font table: " + detail;
    case Kind::GlyphNotFound:
      return "no such glyph: " + detail;
    case Kind::BadOutline:
      return "unreadable glyph outline: " + detail;
  }
  return detail;
}

std::string FontError::debug() const {
  constexpr std::string_view names[] = {"Unreadable", "MissingTable", "GlyphNotFound", "BadOutline"};
  return std::string(names[static_cast<int>(kind)]) + "(" + display() + ")";
}

std::uint32_t face_count(std::span<const std::uint8_t> file) {
  if (file.size() < 12) return 0;
  if (sfnt::is_collection(file)) return static_cast<std::uint32_t>(sfnt::face_offsets(file).size());
  return 1;
}

std::span<const std::uint8_t> face_table(const FontData& font, Tag table) {
  auto face = face_of(font);
  if (!face) return {};
  auto bytes = face->table(table);
  return bytes ? bytes->bytes() : std::span<const std::uint8_t>();
}

std::optional<std::vector<AxisRecord>> read_fvar_axes(std::span<const std::uint8_t> fvar) {
  sfnt::Reader table(fvar);
  auto major = table.u16(0);
  auto axes_offset = table.u16(4);
  auto count = table.u16(8);
  auto size = table.u16(10);
  if (!major || *major != 1 || !axes_offset || !count || !size || *size < 20) return std::nullopt;
  std::vector<AxisRecord> axes;
  axes.reserve(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    auto record = table.sub(*axes_offset + i * *size, 20);
    if (!record) return std::nullopt;
    axes.push_back({*record->u32(0), *record->i32(4), *record->i32(8), *record->i32(12)});
  }
  return axes;
}

std::expected<FaceFacts, FontError> read_face_facts(const FontData& font) {
  auto face = face_of(font);
  if (!face) return std::unexpected(FontError{FontError::Kind::Unreadable, "no face " + std::to_string(font.index)});
  auto head = face->table(sfnt::tag("head"));
  if (!head || !head->u16(18)) return std::unexpected(FontError{FontError::Kind::MissingTable, "head"});
  FaceFacts facts;
  facts.units_per_em = *head->u16(18);
  if (head->size() >= 54) {
    facts.mac_style = head->u16(44);
    const FontBox box{*head->i16(36), *head->i16(38), *head->i16(40), *head->i16(42)};
    if (box.x_min < box.x_max && box.y_min < box.y_max) facts.bounds = box;
  }
  if (auto post = face->table(sfnt::tag("post")); post && post->size() >= 32) {
    facts.italic_angle = post->i32(4);
    facts.fixed_pitch = post->u32(12) != 0;
  }
  if (auto os2 = face->table(sfnt::tag("OS/2")); os2 && os2->size() >= 64) {
    Os2Facts values{*os2->u16(0), *os2->u16(4), *os2->u16(6), *os2->u16(62), std::nullopt};
    if (values.version >= 2) values.cap_height = os2->i16(88);
    facts.os2 = values;
  }
  if (auto fvar = face->table(sfnt::tag("fvar")))
    facts.axes = read_fvar_axes(fvar->bytes()).value_or(std::vector<AxisRecord>{});
  facts.has_avar = face->table(sfnt::tag("avar")).has_value();
  facts.has_outlines = face->has_outlines();
  return facts;
}

std::vector<NameEntry> face_names(const FontData& font) {
  std::vector<NameEntry> names;
  auto face = face_of(font);
  if (!face) return names;
  auto table = face->table(sfnt::tag("name"));
  if (!table) return names;
  auto count = table->u16(2);
  auto storage = table->u16(4);
  if (!count || !storage) return names;
  for (std::size_t i = 0; i < *count; ++i) {
    auto record = table->sub(6 + 12 * i, 12);
    if (!record) break;
    NameEntry entry{*record->u16(0), *record->u16(2), *record->u16(4), *record->u16(6), {}};
    auto text = table->sub(std::size_t(*storage) + *record->u16(10), *record->u16(8));
    if (!text) continue;
    if (entry.platform == 0 || (entry.platform == 3 && (entry.encoding == 1 || entry.encoding == 10))) {
      entry.text = decode_utf16be(*text);
    } else if (entry.platform == 1 && entry.encoding == 0) {
      entry.text = decode_mac_roman(*text);
    } else {
      continue;
    }
    names.push_back(std::move(entry));
  }
  return names;
}

std::optional<std::string> face_name(const FontData& font, std::uint16_t name_id) {
  // Lower ranks win; the first entry of a rank is kept.
  const NameEntry* best = nullptr;
  int best_rank = 4;
  auto names = face_names(font);
  for (const auto& entry : names) {
    if (entry.name_id != name_id || entry.text.empty()) continue;
    int rank = 4;
    if (entry.platform == 3 && entry.language == 0x409)
      rank = 0;
    else if (entry.platform == 3)
      rank = 1;
    else if (entry.platform == 0)
      rank = 2;
    else if (entry.platform == 1 && entry.language == 0)
      rank = 3;
    if (rank < best_rank) {
      best = &entry;
      best_rank = rank;
    }
  }
  if (!best) return std::nullopt;
  return best->text;
}

}  // namespace lumivale::text
