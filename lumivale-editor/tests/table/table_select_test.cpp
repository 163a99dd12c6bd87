#include <optional>

#include <gtest/gtest.h>

#include "lumivale/editor/table/table.hpp"
#include "table_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::table_editor;
using testing::table_of;

TEST(TableDefault, placed_in_the_middle_in_the_theme_colours) {
  core::Theme theme = core::default_theme();
  const core::Element element = new_table_element(theme, 1920, 1080);
  EXPECT_EQ(element.transform, (core::Transform{480, 360, 960, 360, 0}));
  EXPECT_EQ(element.opacity, 1.0f);
  EXPECT_FALSE(element.locked || element.template_key || element.group || element.clip);
  const auto* table = element.kind.as<core::TableElement>();
  ASSERT_TRUE(table);
  ASSERT_EQ(table->columns.size(), 3u);
  ASSERT_EQ(table->rows.size(), 3u);
  const char* expected[3][3] = {{"Colonne 1", "Colonne 2", "Colonne 3"}, {"Ligne 1", "", ""}, {"Ligne 2", "", ""}};
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(table->rows[r][c].text, expected[r][c]) << r << "," << c;
  }
  EXPECT_EQ(table->header_rows, 1u);
  EXPECT_EQ(table->font_size, 24.0f);
  EXPECT_EQ(table->font_family, theme.fonts.body);
  EXPECT_EQ(table->text_color, theme.colors.text);
  EXPECT_EQ(table->header_fill, theme.colors.surface);
  EXPECT_EQ(table->border, (core::Stroke{*theme.colors.muted, 1.0}));

  theme.colors.muted.reset();
  EXPECT_EQ(new_table_element(theme, 1920, 1080).kind.as<core::TableElement>()->border,
            (core::Stroke{theme.colors.text, 1.0}));
  EXPECT_NE(new_table_element(theme, 1920, 1080).id, element.id);
}

TEST(TableSelect, selection_needs_both_cells_inside_the_selected_table) {
  struct Case {
    const char* name;
    std::size_t ar, ac, fr, fc;
    bool taken;
  };
  const Case cases[] = {
      {"inside", 0, 0, 1, 2, true},
      {"focus column equal to the column count", 0, 0, 1, 3, false},
      {"anchor row past the end", 3, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = table_editor(table_of({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}));
    const TableCellSelection before{element_id(7), {2, 2}, {2, 2}};
    state.table_cell_selection = before;
    select_table_cells(state, c.ar, c.ac, c.fr, c.fc);
    const TableCellSelection drawn{element_id(7), {c.ar, c.ac}, {c.fr, c.fc}};
    EXPECT_EQ(state.table_cell_selection, c.taken ? drawn : before);
  }
  EditorState other = table_editor(table_of({{"a"}}));
  other.selected_ids = {element_id(8)};  // an icon
  select_table_cells(other, 0, 0, 0, 0);
  EXPECT_FALSE(other.table_cell_selection);
  EXPECT_FALSE(selected_table(other));
}

TEST(TableSelect, range_widens_over_a_merged_cell_from_its_top_left) {
  // A 2 x 2 merge at (0, 0) of a 3 x 3 table.
  EditorState state = table_editor(table_of({{"+", "", ""}, {"", "", ""}, {"", "", ""}}));
  struct Case {
    const char* name;
    core::CellPosition anchor, focus;
    TableCellSelection range;
  };
  const Case cases[] = {
      {"from inside the merge to its right", {1, 1}, {1, 2}, {element_id(7), {0, 0}, {1, 2}}},
      {"plain cells keep their corners", {2, 2}, {2, 0}, {element_id(7), {2, 2}, {2, 0}}},
      {"inside the merge", {1, 1}, {1, 1}, {element_id(7), {0, 0}, {1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    select_table_cells(state, c.anchor.row, c.anchor.column, c.focus.row, c.focus.column);
    EXPECT_EQ(selected_table_cell_range(state), c.range);
  }
}

TEST(TableHit, cell_under_a_slide_and_a_view_point) {
  // 300 x 300 at (100, 100): cells of 100; the merge covers the top-left 200 x 200.
  const auto table = table_of({{"+", "", "x"}, {"", "", "y"}, {"z", "", ""}});
  struct Case {
    const char* name;
    core::Transform box;
    core::Point point;
    std::optional<core::CellPosition> cell;
  };
  const Case cases[] = {
      {"a plain cell", {100, 100, 300, 300, 0}, {350, 150}, core::CellPosition{0, 2}},
      {"a covered cell gives its merged cell", {100, 100, 300, 300, 0}, {250, 250}, core::CellPosition{0, 0}},
      {"outside", {100, 100, 300, 300, 0}, {401, 150}, std::nullopt},
      // Turned a quarter clockwise about (250, 250): the top-right cell lies bottom right.
      {"rotated", {100, 100, 300, 300, 90}, {350, 350}, core::CellPosition{0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = table_editor(table, c.box);
    EXPECT_EQ(table_cell_at_point(state, element_id(7), c.point), c.cell);
  }
  EditorState state = table_editor(table);
  EXPECT_EQ(table_cell_at_point(state, element_id(8), {15, 25}), std::nullopt);  // the icon
  // View at offset (10, 20), scale 2: view (710, 320) is slide (350, 150).
  EXPECT_EQ(table_cell_under_pointer(state, {710, 320}, 10, 20, 2),
            (TableCellHit{element_id(7), core::CellPosition{0, 2}}));
  EXPECT_EQ(table_cell_under_pointer(state, {5000, 320}, 10, 20, 2), std::nullopt);
}

}  // namespace
}  // namespace lumivale::editor
