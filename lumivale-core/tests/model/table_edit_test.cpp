// Table structure editing: rows and columns inserted and deleted, areas grown,
// shrunk and moved with them, cells merged and split.
#include "lumivale/core/model/table_edit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

namespace lumivale::core {
namespace {

// Tables written as rows separated by " | ", cells by spaces: a text ("." for
// none), ":RxC" after it for an area of R rows and C columns, "#" for a
// covered position. Texts written back show line feeds as "/".
TableElement grid(std::string_view notation) {
  TableElement table;
  std::istringstream rows{std::string(notation)};
  std::string token;
  table.rows.emplace_back();
  while (rows >> token) {
    if (token == "|") {
      table.rows.emplace_back();
      continue;
    }
    Cell cell;
    if (token != "#") {
      const auto colon = token.find(':');
      cell.text = token.substr(0, colon);
      if (cell.text == ".") cell.text.clear();
      if (colon != std::string::npos) {
        const auto x = token.find('x', colon);
        cell.row_span = std::stoull(token.substr(colon + 1, x - colon - 1));
        cell.col_span = std::stoull(token.substr(x + 1));
      }
    }
    table.rows.back().push_back(cell);
  }
  EXPECT_TRUE(normalize_table(table));
  return table;
}

std::string fmt_span(const Cell& cell) {
  return ":" + std::to_string(cell.row_span) + "x" + std::to_string(cell.col_span);
}

std::string shape(const TableElement& table) {
  std::string out;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    if (r > 0) out += " | ";
    for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
      const Cell& cell = table.rows[r][c];
      if (c > 0) out += ' ';
      if (cell.covered) {
        out += '#';
        continue;
      }
      std::string text = cell.text.empty() ? "." : cell.text;
      std::replace(text.begin(), text.end(), '\n', '/');
      out += text;
      if (cell.row_span != 1 || cell.col_span != 1) out += fmt_span(cell);
    }
  }
  return out;
}

TEST(TableEdit, structure_cases) {
  using Op = std::function<bool(TableElement&)>;
  auto insert_row = [](std::size_t i) -> Op { return [i](TableElement& t) { return bool(table_insert_row(t, i)); }; };
  auto insert_column = [](std::size_t i) -> Op {
    return [i](TableElement& t) { return bool(table_insert_column(t, i)); };
  };
  auto delete_row = [](std::size_t i) -> Op { return [i](TableElement& t) { return table_delete_row(t, i), true; }; };
  auto delete_column = [](std::size_t i) -> Op {
    return [i](TableElement& t) { return table_delete_column(t, i), true; };
  };
  auto merge = [](CellPosition a, CellPosition b) -> Op {
    return [a, b](TableElement& t) { return table_merge_cells(t, a, b); };
  };
  auto split = [](std::size_t r, std::size_t c) -> Op {
    return [r, c](TableElement& t) { return table_split_cell(t, r, c); };
  };
  struct Case {
    std::string_view what;
    std::string_view before;
    Op op;
    bool result;
    std::string_view after;
  };
  const std::vector<Case> cases = {
      {"row past the end is appended", "A B | C D", insert_row(9), true, "A B | C D | . ."},
      {"row at the top", "A B", insert_row(0), true, ". . | A B"},
      {"row inside a 2x1 area grows it", "A:2x1 B | # C", insert_row(1), true, "A:3x1 B | # . | # C"},
      {"row right below an area leaves it", "A:2x1 B | # C", insert_row(2), true, "A:2x1 B | # C | . ."},
      {"row above an area moves it", "A:2x1 B | # C", insert_row(0), true, ". . | A:2x1 B | # C"},
      {"column inside a 1x2 area grows it", "A:1x2 # | B C", insert_column(1), true, "A:1x3 # # | B . C"},
      {"column right of an area leaves it", "A:1x2 # | B C", insert_column(2), true, "A:1x2 # . | B C ."},
      {"column past the end is appended", "A | B", insert_column(7), true, "A . | B ."},
      {"top row of a 3-row area", "A:3x1 B | # C | # D", delete_row(0), true, "A:2x1 C | # D"},
      {"middle row of a 3-row area", "A:3x1 B | # C | # D", delete_row(1), true, "A:2x1 B | # D"},
      {"top row of a 2x2 area", "A:2x2 # X | # # Y", delete_row(0), true, "A:1x2 # Y"},
      {"row past the end", "A | B", delete_row(2), true, "A | B"},
      {"the only row", "A B", delete_row(0), true, ""},
      {"column crossing an area narrows it", "A:1x3 # # | B C D", delete_column(1), true, "A:1x2 # | B D"},
      {"the anchor's own column", "A:1x3 # # | B C D", delete_column(0), true, "A:1x2 # | C D"},
      {"the column of a 2x2 anchor", "A:2x2 # X | # # Y", delete_column(0), true, "A:2x1 X | # Y"},
      {"the only column", "A | B", delete_column(0), true, "A | B"},
      {"a column past the end", "A B", delete_column(2), true, "A B"},
      {"merge joins non-empty texts", "A . | B C", merge({0, 0}, {1, 1}), true, "A/B/C:2x2 # | # #"},
      {"merge from the far corner", "A . | B C", merge({1, 1}, {0, 0}), true, "A/B/C:2x2 # | # #"},
      {"merge skips covered texts and widens", "A:1x2 hidden | B C", merge({0, 1}, {1, 1}), true, "A/B/C:2x2 # | # #"},
      {"merge of part of a row", "A B C", merge({0, 1}, {0, 2}), true, "A B/C:1x2 #"},
      {"merge of one cell", "A B", merge({0, 0}, {0, 0}), false, "A B"},
      {"merge of an area alone", "A:1x2 # | B C", merge({0, 0}, {0, 1}), false, "A:1x2 # | B C"},
      {"split through a covered cell", "A:2x2 # | # #", split(1, 1), true, "A . | . ."},
      {"split an ordinary cell", "A B", split(0, 1), false, "A B"},
      {"split past the end", "A B", split(3, 0), false, "A B"},
  };
  for (const auto& c : cases) {
    TableElement table = grid(c.before);
    EXPECT_EQ(c.op(table), c.result) << c.what;
    EXPECT_EQ(shape(table), c.after) << c.what;
    EXPECT_EQ(table.columns.size(), table.rows.empty() ? grid(c.before).columns.size() : table.rows[0].size())
        << c.what;
  }
}

TEST(TableEdit, moved_anchor_keeps_text_and_style) {
  TableElement table = grid("A:3x2 # X | # # Y | # # Z");
  Cell& anchor = table.rows[0][0];
  anchor.fill = Color{1, 2, 3, 255};
  anchor.emphasis = true;
  anchor.align = TextAlign::Right;
  const Cell before = anchor;

  table_delete_row(table, 0);
  Cell expected = before;
  expected.row_span = 2;
  EXPECT_EQ(table.rows[0][0], expected);

  table_delete_column(table, 0);
  expected.col_span = 1;
  EXPECT_EQ(table.rows[0][0], expected);
}

TEST(TableEdit, row_weights_follow_rows) {
  TableElement table = grid("A | B");
  table.row_weights = {3, 1};
  ASSERT_TRUE(table_insert_row(table, 0));
  EXPECT_EQ(table.row_weights, (std::vector<double>{3, 3, 1}));
  ASSERT_TRUE(table_insert_row(table, 3));
  EXPECT_EQ(table.row_weights, (std::vector<double>{3, 3, 1, 1}));
  table_delete_row(table, 0);
  EXPECT_EQ(table.row_weights, (std::vector<double>{3, 1, 1}));

  TableElement even = grid("A | B");
  ASSERT_TRUE(table_insert_row(even, 1));
  EXPECT_TRUE(even.row_weights.empty());
}

TEST(TableEdit, deleting_the_last_row_keeps_the_columns) {
  TableElement table = grid("A B C");
  table_delete_row(table, 0);
  EXPECT_TRUE(table.rows.empty());
  EXPECT_EQ(table.columns.size(), 3u);
  table_delete_column(table, 1);  // no rows: only the column list shrinks
  EXPECT_EQ(table.columns.size(), 2u);
  EXPECT_EQ(table_merged_range(table, {0, 0}, {1, 1}), CellRange{});
  EXPECT_FALSE(table_merge_cells(table, {0, 0}, {1, 1}));
  ASSERT_TRUE(table_insert_row(table, 0));
  EXPECT_EQ(shape(table), ". .");
}

TEST(TableEdit, merged_range_widens_until_no_area_is_cut) {
  // (0,0) spans two columns; C is a 2x2 area below its right half.
  const TableElement table = grid("A:1x2 # D | B C:2x2 # | E # #");
  struct Case {
    CellPosition from, to;
    CellRange range;
  };
  const std::vector<Case> cases = {
      {{0, 1}, {1, 1}, {0, 0, 2, 2}},                                  // touches A and C, C reaches row 2
      {{0, 0}, {0, 0}, {0, 0, 0, 1}}, {{0, 0}, {1, 0}, {0, 0, 2, 2}},  // A first, then C through A's right half
      {{2, 0}, {2, 0}, {2, 0, 2, 0}}, {{0, 2}, {0, 2}, {0, 2, 0, 2}},
      {{9, 9}, {2, 2}, {1, 1, 2, 2}},  // corners limited to the table
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table_merged_range(table, c.from, c.to), c.range)
        << c.from.row << "," << c.from.column << " " << c.to.row << "," << c.to.column;
  }
  EXPECT_EQ(count_uncovered_cells(table, 1, 0, 2), 2u);
  EXPECT_EQ(count_uncovered_cells(table, 1, 2, 9), 0u);
  EXPECT_EQ(count_uncovered_cells(table, 7, 0, 2), 0u);
}

TEST(TableEdit, inserting_past_the_cell_limit_is_refused_unchanged) {
  TableElement table;
  table.columns.assign(2, Column{});
  table.rows.assign(max_table_cells / 2, std::vector<Cell>(2));
  ASSERT_TRUE(normalize_table(table));
  const TableElement before = table;

  auto row = table_insert_row(table, 0);
  ASSERT_FALSE(row);
  EXPECT_EQ(row.error().rows, max_table_cells / 2 + 1);
  auto column = table_insert_column(table, 0);
  ASSERT_FALSE(column);
  EXPECT_EQ(column.error().columns, 3u);
  EXPECT_TRUE(table == before);

  table_delete_row(table, 0);
  EXPECT_TRUE(table_insert_row(table, 0));
}

// Random edits of random tables: every result is a table that normalising
// leaves alone (so it keeps the invariants), with the expected size.
TEST(TableEdit, random_edits_keep_the_invariants) {
  std::mt19937 random(20240611);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
  for (int round = 0; round < 200; ++round) {
    TableElement table;
    table.rows.assign(1 + pick(4), std::vector<Cell>(1 + pick(4)));
    for (auto& row : table.rows) {
      for (auto& cell : row) cell = Cell{std::string(1, char('a' + pick(25))), 1 + pick(2), 1 + pick(2)};
    }
    if (pick(1) != 0) table.row_weights.assign(table.rows.size(), 1.0);
    ASSERT_TRUE(normalize_table(table));
    for (int step = 0; step < 12; ++step) {
      const std::size_t rows = table.rows.size(), columns = table.columns.size();
      const CellPosition a{pick(rows), pick(columns)}, b{pick(rows), pick(columns)};
      switch (pick(5)) {
        case 0:
          ASSERT_TRUE(table_insert_row(table, pick(rows + 1)));
          EXPECT_EQ(table.rows.size(), rows + 1);
          break;
        case 1:
          table_delete_row(table, pick(rows));
          EXPECT_LE(rows - table.rows.size(), 1u);
          break;
        case 2:
          ASSERT_TRUE(table_insert_column(table, pick(columns + 1)));
          EXPECT_EQ(table.columns.size(), columns + 1);
          break;
        case 3:
          table_delete_column(table, pick(columns));
          EXPECT_LE(columns - table.columns.size(), 1u);
          EXPECT_GE(table.columns.size(), 1u);
          break;
        case 4:
          table_merge_cells(table, a, b);
          break;
        default:
          table_split_cell(table, a.row, a.column);
          break;
      }
      TableElement normal = table;
      ASSERT_TRUE(normalize_table(normal));
      ASSERT_EQ(shape(normal), shape(table)) << "round " << round << " step " << step;
      ASSERT_TRUE(normal == table);
      if (table.rows.empty()) {
        ASSERT_TRUE(table_insert_row(table, 0));
      }
    }
  }
}

}  // namespace
}  // namespace lumivale::core
