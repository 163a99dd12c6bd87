#include "lumivale/editor/table/table.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/core/model/table_edit.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/overlay/overlay.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {

namespace {

constexpr double table_width = 960.0;
constexpr double table_height = 360.0;

const core::TableElement* current_table(const EditorState& state, const core::ElementId& id) {
  const core::Element* element = current_slide_element(state, id);
  return element ? element->kind.as<core::TableElement>() : nullptr;
}

core::Stroke theme_border(const core::Theme& theme) {
  return core::Stroke{theme.colors.muted.value_or(theme.colors.text), 1.0};
}

// The rectangle of a range, smaller to larger corner.
core::CellRange range_rect(const TableCellSelection& range) {
  return {std::min(range.anchor.row, range.focus.row), std::min(range.anchor.column, range.focus.column),
          std::max(range.anchor.row, range.focus.row), std::max(range.anchor.column, range.focus.column)};
}

// The value of a property as an override carries it.
using ToJson = std::function<json::Value(const core::TableElement&)>;

// The steps every table setter shares: one selected table of the current
// slide, changed by `change`, committed unless the copy equals it.
void change_selected_table(EditorState& state, std::string_view prop, const ToJson& to_json,
                           const std::function<void(core::TableElement&)>& change) {
  if (!can_edit(state)) return;
  auto selected = selected_table(state);
  if (!selected) return;
  core::TableElement changed = selected->table;
  change(changed);
  if (changed == selected->table) return;
  json::Value value = to_json(changed);
  commit_element_change(state, selected->id, prop, std::move(value), std::move(changed));
}

// The same over every uncovered cell of the selected range.
void change_range_cells(EditorState& state, const std::function<void(core::Cell&)>& change) {
  if (!can_edit(state)) return;
  const auto range = selected_table_cell_range(state);
  if (!range) return;
  const core::CellRange rect = range_rect(*range);
  change_selected_table(
      state, "rows", [](const core::TableElement& t) { return table_rows_to_json_value_or_null(t.rows); },
      [&](core::TableElement& table) {
        for (std::size_t r = rect.top; r <= rect.bottom && r < table.rows.size(); ++r) {
          auto& row = table.rows[r];
          for (std::size_t c = rect.left; c <= rect.right && c < row.size(); ++c) {
            if (!row[c].covered) change(row[c]);
          }
        }
      });
}

}  // namespace

core::Element new_table_element(const core::Theme& theme, double slide_width, double slide_height) {
  std::vector<core::Column> columns(3, core::Column{1.0, core::TextAlign::Left});
  const std::vector<std::vector<std::string>> texts = {
      {"Colonne 1", "Colonne 2", "Colonne 3"}, {"Ligne 1", "", ""}, {"Ligne 2", "", ""}};
  // Three by three never reaches the cell limit.
  core::TableElement table = core::new_table(std::move(columns), texts).value_or(core::TableElement{});
  table.border = theme_border(theme);
  table.header_fill = theme.colors.surface;
  table.font_family = theme.fonts.body;
  table.font_size = 24.0f;
  table.text_color = theme.colors.text;
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {(slide_width - table_width) / 2.0, (slide_height - table_height) / 2.0, table_width,
                       table_height, 0.0};
  element.kind = std::move(table);
  return element;
}

std::optional<SelectedTable> selected_table(const EditorState& state) {
  if (state.selected_ids.size() != 1) return std::nullopt;
  const core::ElementId& id = state.selected_ids.front();
  const core::TableElement* table = current_table(state, id);
  if (!table) return std::nullopt;
  return SelectedTable{id, *table};
}

void select_table_cells(EditorState& state, std::size_t anchor_row, std::size_t anchor_column, std::size_t focus_row,
                        std::size_t focus_column) {
  if (state.selected_ids.size() != 1) return;
  const core::ElementId id = state.selected_ids.front();
  const core::TableElement* table = current_table(state, id);
  if (!table) return;
  const auto inside = [&](std::size_t row, std::size_t column) {
    return row < table->rows.size() && column < table->columns.size();
  };
  if (!inside(anchor_row, anchor_column) || !inside(focus_row, focus_column)) return;
  state.table_cell_selection = TableCellSelection{id, {anchor_row, anchor_column}, {focus_row, focus_column}};
}

std::optional<core::CellPosition> table_cell_at_point(const EditorState& state, const core::ElementId& id,
                                                      core::Point point) {
  const core::Element* element = current_slide_element(state, id);
  const auto* table = element ? element->kind.as<core::TableElement>() : nullptr;
  if (!table) return std::nullopt;
  const core::Transform& t = element->transform;
  const core::Point local = local_point(t, point);
  return core::table_cell_at_local_point(*table, local.x, local.y, t.w, t.h);
}

std::optional<TableCellHit> table_cell_under_pointer(const EditorState& state, core::Point view_point, double offset_x,
                                                     double offset_y, double scale) {
  const core::Slide* slide = current_slide(state);
  if (!slide) return std::nullopt;
  const core::Point point{(view_point.x - offset_x) / scale, (view_point.y - offset_y) / scale};
  const auto id = core::hit_test_element(*slide, point);
  if (!id) return std::nullopt;
  const auto cell = table_cell_at_point(state, *id, point);
  if (!cell) return std::nullopt;
  return TableCellHit{*id, *cell};
}

bool is_merged_cell_selected(const EditorState& state) {
  const auto range = selected_table_cell_range(state);
  if (!range) return false;
  const core::TableElement* table = current_table(state, range->table);
  const core::CellRange rect = range_rect(*range);
  const core::Cell& cell = table->rows[rect.top][rect.left];
  if (cell.col_span <= 1 && cell.row_span <= 1) return false;
  return rect.top + cell.row_span == rect.bottom + 1 && rect.left + cell.col_span == rect.right + 1;
}

bool can_merge_table_cells(const EditorState& state) {
  const auto range = selected_table_cell_range(state);
  if (!range) return false;
  const core::TableElement* table = current_table(state, range->table);
  const core::CellRange rect = range_rect(*range);
  std::size_t uncovered = 0;
  for (std::size_t r = rect.top; r <= rect.bottom && uncovered < 2; ++r) {
    uncovered += core::count_uncovered_cells(*table, r, rect.left, rect.right);
  }
  return uncovered >= 2;
}

void merge_table_cells(EditorState& state) {
  if (!can_merge_table_cells(state)) return;
  const auto range = selected_table_cell_range(state);
  core::TableElement table = *current_table(state, range->table);
  if (!core::table_merge_cells(table, range->anchor, range->focus)) return;
  commit_table_edit(state, range->table, std::move(table));
}

void split_table_cell(EditorState& state) {
  if (!is_merged_cell_selected(state)) return;
  const auto range = selected_table_cell_range(state);
  const core::CellRange rect = range_rect(*range);
  core::TableElement table = *current_table(state, range->table);
  if (!core::table_split_cell(table, rect.top, rect.left)) return;
  commit_table_edit(state, range->table, std::move(table));
}

void delete_selected_content(EditorState& state) {
  if (!can_edit(state)) return;
  if (!selected_table_cell_range(state)) {
    delete_selected_elements(state);
    return;
  }
  change_range_cells(state, [](core::Cell& cell) { cell.text.clear(); });
}

void commit_table_edit(EditorState& state, const core::ElementId& id, core::TableElement edited) {
  if (!can_edit(state)) return;
  const core::TableElement* table = current_table(state, id);
  if (!table || *table == edited) return;
  const core::SlideId slide_id = current_slide(state)->id;
  const auto key = resolve_element(state, state.current_slide, id);
  if (!key) {
    commit_command(state, core::cmd::SetElementKind{slide_id, id, core::ElementKind(std::move(edited))});
  } else {
    // The template keeps the table's structure: only rows, columns and row
    // weights travel, the style fields stay the template's or their own overrides.
    std::vector<core::PropOverride> changes;
    if (table->rows != edited.rows) {
      changes.push_back({*key, "rows", table_rows_to_json_value_or_null(edited.rows)});
    }
    if (table->columns != edited.columns) {
      changes.push_back({*key, "columns", table_columns_to_json_value_or_null(edited.columns)});
    }
    if (table->row_weights != edited.row_weights) {
      changes.push_back({*key, "row_weights", json::to_value(edited.row_weights)});
    }
    if (changes.empty()) return;
    commit_command(state,
                   core::cmd::SetOverrides{slide_id, overrides_upserted(*current_slide(state), std::move(changes))});
  }
  state.table_cell_selection = selected_table_cell_range(state);
}

void set_table_border(EditorState& state, bool border) {
  const core::Theme theme = state.deck.theme;
  change_selected_table(
      state, "border", [](const core::TableElement& t) { return stroke_to_json_value_or_null(t.border); },
      [&](core::TableElement& t) {
        t.border = border ? std::optional<core::Stroke>(theme_border(theme)) : std::nullopt;
      });
}

void set_table_header_rows(EditorState& state, std::uint8_t rows) {
  change_selected_table(
      state, "header_rows", [](const core::TableElement& t) { return json::Value(t.header_rows); },
      [&](core::TableElement& t) { t.header_rows = rows; });
}

void set_table_header_cols(EditorState& state, std::uint64_t cols) {
  change_selected_table(
      state, "header_cols", [](const core::TableElement& t) { return json::Value(t.header_cols); },
      [&](core::TableElement& t) {
        const std::uint64_t most = t.columns.empty() ? 0 : t.columns.size() - 1;
        t.header_cols = std::min(cols, most);
      });
}

void set_table_cell_padding(EditorState& state, double padding) {
  const double clamped = std::isfinite(padding) ? std::min(std::max(padding, 0.0), 48.0) : 0.0;
  change_selected_table(
      state, "cell_padding", [](const core::TableElement& t) { return f64_to_json_value_or_null(t.cell_padding); },
      [&](core::TableElement& t) { t.cell_padding = clamped; });
}

void set_table_font_size(EditorState& state, float size) {
  if (std::isnan(size)) return;
  const float clamped = std::min(std::max(size, 6.0f), 400.0f);
  change_selected_table(
      state, "font_size", [](const core::TableElement& t) { return f32_to_json_value_or_null(t.font_size); },
      [&](core::TableElement& t) { t.font_size = clamped; });
}

void set_table_font_family(EditorState& state, const std::string& family) {
  change_selected_table(
      state, "font_family", [](const core::TableElement& t) { return json::Value(t.font_family); },
      [&](core::TableElement& t) { t.font_family = family; });
}

void set_table_text_color(EditorState& state, core::Color color) {
  change_selected_table(
      state, "text_color", [](const core::TableElement& t) { return color_to_json_value_or_null(t.text_color); },
      [&](core::TableElement& t) { t.text_color = color; });
}

void set_table_header_fill(EditorState& state, std::optional<core::Color> fill) {
  change_selected_table(
      state, "header_fill",
      [](const core::TableElement& t) { return optional_color_to_json_value_or_null(t.header_fill); },
      [&](core::TableElement& t) { t.header_fill = fill; });
}

void set_table_body_fill(EditorState& state, std::optional<core::Color> fill) {
  change_selected_table(
      state, "body_fill", [](const core::TableElement& t) { return optional_color_to_json_value_or_null(t.body_fill); },
      [&](core::TableElement& t) { t.body_fill = fill; });
}

void set_table_column_align(EditorState& state, std::size_t column, core::TextAlign align) {
  change_selected_table(
      state, "columns", [](const core::TableElement& t) { return table_columns_to_json_value_or_null(t.columns); },
      [&](core::TableElement& t) {
        if (column < t.columns.size()) t.columns[column].align = align;
      });
}

void set_cell_fill(EditorState& state, std::optional<core::Color> fill) {
  change_range_cells(state, [&](core::Cell& cell) { cell.fill = fill; });
}

void set_cell_align(EditorState& state, std::optional<core::TextAlign> align) {
  change_range_cells(state, [&](core::Cell& cell) { cell.align = align; });
}

void set_cell_emphasis(EditorState& state, bool emphasis) {
  change_range_cells(state, [&](core::Cell& cell) { cell.emphasis = emphasis; });
}

}  // namespace lumivale::editor
