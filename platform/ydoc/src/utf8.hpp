// UTF-8 as a JavaScript peer reads and writes it: its TextDecoder (fatal) refuses
// ill-formed input, and its strings index text in UTF-16 code units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/base/utf8.hpp"

namespace lumivale::ydoc::utf8 {

/// The length in UTF-16 code units, or none when `text` is not well-formed UTF-8;
/// then `bad_offset` (when given) receives the offset of the first ill-formed byte.
std::optional<std::uint64_t> utf16_length(std::string_view text, std::size_t* bad_offset = nullptr) noexcept;

/// `text` with each maximal ill-formed subsequence replaced by U+FFFD.
std::string make_well_formed(std::string_view text);

inline constexpr std::string_view replacement_character = base::replacement_character_utf8;

/// Where UTF-16 offset `offset` falls in well-formed `text`: the bytes before it
/// end at `left_end`, the bytes after it start at `right_begin`. When the offset
/// cuts a surrogate pair, the pair's four bytes lie between the two.
struct Cut {
  std::size_t left_end = 0;
  std::size_t right_begin = 0;
  bool inside_pair() const noexcept { return left_end != right_begin; }
};
Cut cut_at_utf16_offset(std::string_view text, std::uint64_t offset) noexcept;
/// The same, knowing the text's UTF-16 length: scans from the nearer end.
Cut cut_at_utf16_offset(std::string_view text, std::uint64_t offset, std::uint64_t length) noexcept;

}  // namespace lumivale::ydoc::utf8
