// Table elements drawn through any painter: columns and rows share the box by
// their weights, merged cells span several positions, header rows and columns
// take their own fill, colour and weight, the border leaves out the edges
// inside merged cells, and each cell's text is wrapped, aligned, centred
// vertically and (in an unturned table) clipped to its cell.
//
//   render::paint_table(table, element.transform, element.opacity, context, painter);
//
// A table that was not normalised (a span past the grid, a short or long row)
// is painted as if its spans were cut to the grid and its missing cells empty.
#pragma once

#include <string_view>

#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/core/model/values.hpp"
#include "lumivale/render/paint/painter.hpp"
#include "lumivale/render/text/text_context.hpp"
#include "lumivale/text/layout.hpp"

namespace lumivale::render {

// Nothing for a table without rows or without columns.
void paint_table(const core::TableElement& table, const core::Transform& transform, float opacity, TextContext& context,
                 Painter& painter);

// A cell's text in the family (then sans-serif), weight 600 when bold, broken
// at `max_width` and each line aligned within it.
text::Layout layout_cell_text(TextContext& context, std::string_view text, std::string_view font_family,
                              float font_size, bool bold, double max_width, core::TextAlign align);

// Other names the same steps go by.
inline constexpr auto& layout_table_cell_text = layout_cell_text;
inline constexpr auto& paint_table_element = paint_table;

}  // namespace lumivale::render
