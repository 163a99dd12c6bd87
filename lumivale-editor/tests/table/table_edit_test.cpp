// Editing a free table: merging and splitting cells, deleting a range or the
// table.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumivale/editor/table/table.hpp"
#include "table_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::table_editor;
using testing::table_in;
using testing::table_of;

std::vector<std::vector<std::string>> texts_of(const core::TableElement& table) {
  std::vector<std::vector<std::string>> texts;
  for (const auto& row : table.rows) {
    auto& out = texts.emplace_back();
    for (const auto& cell : row) out.push_back(cell.text);
  }
  return texts;
}

TEST(TableMerge, merge_then_split_as_one_step_each) {
  EditorState state = table_editor(table_of({{"a", ""}, {"", "b"}}));
  select_table_cells(state, 0, 0, 0, 0);
  EXPECT_FALSE(is_merged_cell_selected(state));
  EXPECT_FALSE(can_merge_table_cells(state));
  select_table_cells(state, 1, 1, 0, 0);
  EXPECT_TRUE(can_merge_table_cells(state));

  const HistoryDepth depth = history_depth(state);
  merge_table_cells(state);
  EXPECT_EQ(history_depth(state), depth + 1);
  const core::Cell& merged = table_in(state).rows[0][0];
  EXPECT_EQ(merged.text, "a\nb");
  EXPECT_EQ(merged.row_span, 2u);
  EXPECT_EQ(merged.col_span, 2u);
  // The range now lies inside one merged cell: it can be split, not merged again.
  EXPECT_TRUE(is_merged_cell_selected(state));
  EXPECT_FALSE(can_merge_table_cells(state));
  merge_table_cells(state);
  EXPECT_EQ(history_depth(state), depth + 1);

  split_table_cell(state);
  EXPECT_EQ(history_depth(state), depth + 2);
  EXPECT_EQ(texts_of(table_in(state)), (std::vector<std::vector<std::string>>{{"a\nb", ""}, {"", ""}}));
  for (const auto& row : table_in(state).rows) {
    for (const auto& cell : row) EXPECT_TRUE(cell.row_span == 1 && cell.col_span == 1 && !cell.covered);
  }
  EXPECT_FALSE(is_merged_cell_selected(state));
}

TEST(TableDelete, empties_the_range_or_deletes_the_table) {
  EditorState state = table_editor(table_of({{"a", "b"}, {"c", "d"}}));
  select_table_cells(state, 0, 1, 0, 0);
  delete_selected_content(state);
  EXPECT_EQ(texts_of(table_in(state)), (std::vector<std::vector<std::string>>{{"", ""}, {"c", "d"}}));
  const HistoryDepth depth = history_depth(state);
  delete_selected_content(state);  // nothing left to empty
  EXPECT_EQ(history_depth(state), depth);

  state.table_cell_selection.reset();
  delete_selected_content(state);
  EXPECT_FALSE(testing::find(state.deck.slides[0], element_id(7)));
  EXPECT_EQ(history_depth(state), depth + 1);
}

}  // namespace
}  // namespace lumivale::editor
