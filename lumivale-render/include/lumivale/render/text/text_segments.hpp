// Grapheme clusters and words of UTF-8 text, by the Unicode segmentation
// rules (UAX #29) as ICU implements them. The text editor deletes and selects
// by these boundaries; ill-formed bytes read as U+FFFD.
//
//   auto cut = render::next_boundary(text, caret, render::Segmentation::Grapheme);
//   auto all = render::segment_boundaries(text, render::Segmentation::Word);
//
// Offsets are bytes of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lumivale::render {

enum class Segmentation : std::uint8_t {
  Grapheme,  // user-perceived characters
  Word,      // words, runs of spaces and single punctuation marks
};

// Every boundary in order, 0 and the text's length included.
std::vector<std::size_t> segment_boundaries(std::string_view text, Segmentation kind);

// The first boundary after `offset`; the length when there is none.
std::size_t next_boundary(std::string_view text, std::size_t offset, Segmentation kind);
// The last boundary before `offset`; 0 when there is none.
std::size_t previous_boundary(std::string_view text, std::size_t offset, Segmentation kind);
bool is_boundary(std::string_view text, std::size_t offset, Segmentation kind);

}  // namespace lumivale::render
