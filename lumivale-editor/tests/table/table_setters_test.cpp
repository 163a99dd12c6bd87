// The setters of a free table and of a cell range: clamped values, unchanged
// values that commit nothing, ranges that must lie inside the table.
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "lumivale/editor/table/table.hpp"
#include "table_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::table_editor;
using testing::table_in;
using testing::table_of;

TEST(TableSetters, clamped_and_unchanged_values) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<void(EditorState&)> set;
    std::function<bool(const core::TableElement&)> holds;
    bool committed;
  };
  const std::vector<Case> cases = {
      {"header columns 10 on three columns", [](auto& s) { set_table_header_cols(s, 10); },
       [](const auto& t) { return t.header_cols == 2; }, true},
      {"header columns to the column count minus one again", [](auto& s) { set_table_header_cols(s, 0); },
       [](const auto& t) { return t.header_cols == 0; }, false},
      {"padding infinity", [inf](auto& s) { set_table_cell_padding(s, inf); },
       [](const auto& t) { return t.cell_padding == 0.0; }, true},
      {"padding 60", [](auto& s) { set_table_cell_padding(s, 60); }, [](const auto& t) { return t.cell_padding == 48; },
       true},
      {"padding as it is", [](auto& s) { set_table_cell_padding(s, 8); },
       [](const auto& t) { return t.cell_padding == 8; }, false},
      {"font 500", [](auto& s) { set_table_font_size(s, 500); }, [](const auto& t) { return t.font_size == 400; },
       true},
      {"font 3", [](auto& s) { set_table_font_size(s, 3); }, [](const auto& t) { return t.font_size == 6; }, true},
      {"font NaN", [](auto& s) { set_table_font_size(s, std::numeric_limits<float>::quiet_NaN()); },
       [](const auto& t) { return t.font_size == 18; }, false},
      {"border in the muted colour", [](auto& s) { set_table_border(s, true); },
       [](const auto& t) {
         return t.border == core::Stroke{*core::default_theme().colors.muted, 1.0};
       },
       true},
      {"column past the end", [](auto& s) { set_table_column_align(s, 3, core::TextAlign::Right); },
       [](const auto& t) { return t.columns[2].align == core::TextAlign::Left; }, false},
      {"column align", [](auto& s) { set_table_column_align(s, 2, core::TextAlign::Right); },
       [](const auto& t) { return t.columns[2].align == core::TextAlign::Right; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = table_editor(table_of({{"a", "b", "c"}, {"d", "e", "f"}}));
    state.deck.theme = core::default_theme();
    const HistoryDepth depth = history_depth(state);
    c.set(state);
    EXPECT_TRUE(c.holds(table_in(state)));
    EXPECT_EQ(history_depth(state), depth + (c.committed ? 1 : 0));
  }
}

TEST(TableSetters, cell_setters_need_a_range_inside_the_table) {
  EditorState state = table_editor(table_of({{"+", "", "x"}, {"", "", "y"}, {"z", "", ""}}));
  const HistoryDepth depth = history_depth(state);
  set_cell_emphasis(state, true);  // no range
  EXPECT_EQ(history_depth(state), depth);

  select_table_cells(state, 1, 1, 1, 2);  // widens over the merge
  set_cell_emphasis(state, true);
  const auto& rows = table_in(state).rows;
  EXPECT_TRUE(rows[0][0].emphasis && rows[0][2].emphasis && rows[1][2].emphasis);
  EXPECT_FALSE(rows[1][1].emphasis || rows[2][0].emphasis);  // covered, outside
  EXPECT_EQ(history_depth(state), depth + 1);

  // A commit that drops the range's rows leaves no range behind.
  select_table_cells(state, 2, 0, 2, 2);
  core::TableElement shorter = table_in(state);
  shorter.rows.pop_back();
  shorter.row_weights.clear();
  commit_table_edit(state, element_id(7), shorter);
  EXPECT_EQ(history_depth(state), depth + 2);
  EXPECT_FALSE(state.table_cell_selection);
  set_cell_fill(state, core::Color{1, 2, 3, 255});
  set_cell_align(state, core::TextAlign::Center);
  EXPECT_EQ(history_depth(state), depth + 2);
}

}  // namespace
}  // namespace lumivale::editor
