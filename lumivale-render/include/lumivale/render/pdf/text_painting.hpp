// How a PDF page writes glyph runs: one text object a run, one "Tm" a
// baseline, consecutive glyphs of one font on one baseline in one "TJ" with
// kerning adjustments where the layout's positions differ from the advances.
// Clusters whose text the font's codes cannot give back (ligatures shown for
// another text, clusters of several glyphs, glyphs left out) are wrapped in
// marked content carrying their text as ActualText.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/render/paint/affine.hpp"

namespace lumivale::pdf {
class Content;
}  // namespace lumivale::pdf

namespace lumivale::render::pdf {

// A text array being written: its font, its items (adjustments in thousandths
// of an em, and strings of glyph codes), and where the pen stands.
struct PendingTextArray {
  std::optional<std::size_t> font;  // the current font resource
  std::vector<std::variant<float, std::string>> items;
  bool pen_known = false;
  float pen_y = 0;
  float expected_x = 0;
};

// "[items] TJ" when items are pending; empties them, keeping the font and
// the pen.
void flush_text_array(PendingTextArray& pending, lumivale::pdf::Content& content);

// The text matrix of a glyph at (x, y) of an element: the painter's matrix,
// the element's turn about its box centre, y flipped upright and leaned by the
// shear; values within 1e-9 of an integer snapped to it. Nothing when a value
// is not finite as a 32-bit real.
std::optional<std::array<float, 6>> glyph_text_matrix(const Affine& painter, const core::Transform& element,
                                                      double shear, double x, double y);

}  // namespace lumivale::render::pdf
