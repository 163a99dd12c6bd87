#include "utf8.hpp"

#include "lumivale/base/lossy_utf8.hpp"

namespace lumivale::ydoc::utf8 {

std::optional<std::uint64_t> utf16_length(std::string_view text, std::size_t* bad_offset) noexcept {
  std::uint64_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      ++units;
      continue;
    }
    const base::Utf8Char c = base::decode_utf8(text, i);
    if (!c.valid) {
      if (bad_offset) *bad_offset = i;
      return std::nullopt;
    }
    units += c.length == 4 ? 2 : 1;
    i += c.length;
  }
  return units;
}

std::string make_well_formed(std::string_view text) { return base::lossy_utf8(text); }

Cut cut_at_utf16_offset(std::string_view text, std::uint64_t offset, std::uint64_t length) noexcept {
  if (offset <= length / 2) return cut_at_utf16_offset(text, offset);
  // Nearer the end: count back from there (typing writes the tail of long items).
  std::uint64_t units = length - offset;
  std::size_t i = text.size();
  while (i > 0 && units > 0) {
    std::size_t start = i - 1;
    while (start > 0 && base::is_utf8_continuation(text[start])) --start;
    if (i - start == 4) {
      if (units == 1) return {start, i};
      units -= 2;
    } else {
      units -= 1;
    }
    i = start;
  }
  return {i, i};
}

Cut cut_at_utf16_offset(std::string_view text, std::uint64_t offset) noexcept {
  std::uint64_t units = 0;
  std::size_t i = 0;
  while (i < text.size() && units < offset) {
    const base::Utf8Char c = base::decode_utf8(text, i);
    if (c.length == 4 && c.valid) {
      if (units + 1 == offset) return {i, i + 4};
      units += 2;
    } else {
      units += 1;
    }
    i += c.length;
  }
  return {i, i};
}

}  // namespace lumivale::ydoc::utf8
