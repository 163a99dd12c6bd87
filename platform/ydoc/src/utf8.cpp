#include "utf8.hpp"

namespace lumivale::ydoc::utf8 {
namespace {

struct Sequence {
  std::size_t length;  // well-formed: the whole sequence; ill-formed: its maximal subpart
  bool well_formed;
};

// Ranges of the Unicode standard's table of well-formed byte sequences.
Sequence sequence_at(std::string_view text, std::size_t i) noexcept {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  if (lead < 0x80) return {1, true};
  std::size_t continuation = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k <= continuation; ++k) {
    if (i + k >= text.size()) return {k, false};
    const unsigned next = byte(i + k);
    if (next < low || next > high) return {k, false};
    low = 0x80;
    high = 0xBF;
  }
  return {continuation + 1, true};
}

}  // namespace

std::optional<std::uint64_t> utf16_length(std::string_view text, std::size_t* bad_offset) noexcept {
  std::uint64_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      ++units;
      continue;
    }
    const Sequence sequence = sequence_at(text, i);
    if (!sequence.well_formed) {
      if (bad_offset) *bad_offset = i;
      return std::nullopt;
    }
    units += sequence.length == 4 ? 2 : 1;
    i += sequence.length;
  }
  return units;
}

std::string make_well_formed(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Sequence sequence = sequence_at(text, i);
    if (sequence.well_formed) {
      result.append(text.substr(i, sequence.length));
    } else {
      result.append(replacement_character);
    }
    i += sequence.length;
  }
  return result;
}

Cut cut_at_utf16_offset(std::string_view text, std::uint64_t offset,
                        std::uint64_t length) noexcept {
  if (offset <= length / 2) return cut_at_utf16_offset(text, offset);
  // Nearer the end: count back from there (typing writes the tail of long items).
  std::uint64_t units = length - offset;
  std::size_t i = text.size();
  while (i > 0 && units > 0) {
    std::size_t start = i - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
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
    const Sequence sequence = sequence_at(text, i);
    if (sequence.length == 4 && sequence.well_formed) {
      if (units + 1 == offset) return {i, i + 4};
      units += 2;
    } else {
      units += 1;
    }
    i += sequence.length;
  }
  return {i, i};
}

}  // namespace lumivale::ydoc::utf8
