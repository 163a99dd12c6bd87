#include "lumivale/core/model/table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace lumivale::core {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TableElement table_of(std::vector<std::vector<Cell>> rows, std::vector<Column> columns = {}) {
  TableElement table;
  table.rows = std::move(rows);
  table.columns = std::move(columns);
  EXPECT_TRUE(normalize_table(table));
  return table;
}

Cell span(std::uint64_t rows, std::uint64_t cols) { return Cell{.col_span = cols, .row_span = rows}; }

std::vector<Column> weights(std::initializer_list<double> list) {
  std::vector<Column> columns;
  for (double w : list) columns.push_back(Column{.weight = w});
  return columns;
}

TEST(TableNormalize, columns_and_row_lengths) {
  auto table = table_of({std::vector<Cell>(2), std::vector<Cell>(4), std::vector<Cell>(3)});
  ASSERT_EQ(table.columns.size(), 4u);
  for (const auto& column : table.columns) EXPECT_EQ(column, Column{});
  for (const auto& row : table.rows) EXPECT_EQ(row.size(), 4u);
  EXPECT_EQ(table.rows[0][3], Cell{});

  auto cut = table_of({{Cell{"a"}, Cell{"b"}, Cell{"c"}}}, weights({1, 1}));
  ASSERT_EQ(cut.rows[0].size(), 2u);
  EXPECT_EQ(cut.rows[0][1].text, "b");

  EXPECT_EQ(table_of({}).columns.size(), 1u);
  EXPECT_EQ(table_of({{}}).columns.size(), 1u);
}

TEST(TableNormalize, spans_and_covered_flags) {
  {
    auto table = table_of({{Cell{}, span(1, 5), Cell{}}});
    EXPECT_EQ(table.rows[0][1].col_span, 2u);
    EXPECT_TRUE(table.rows[0][2].covered);
  }
  {
    auto table = table_of({{span(0, 1)}});
    EXPECT_EQ(table.rows[0][0].row_span, 1u);
  }
  {
    std::vector<std::vector<Cell>> rows(2, std::vector<Cell>(2));
    rows[0][0] = span(2, 2);
    rows[1][1] = span(1, 1);
    rows[1][1].text = "own";
    auto table = table_of(rows);
    for (auto [r, c] : {std::pair{0uz, 1uz}, {1uz, 0uz}, {1uz, 1uz}}) {
      const Cell& cell = table.rows[r][c];
      EXPECT_TRUE(cell.covered) << r << "," << c;
      EXPECT_EQ(cell.row_span, 1u);
      EXPECT_EQ(cell.col_span, 1u);
    }
    EXPECT_EQ(table.rows[1][1].text, "own");  // fields stay
  }
  {
    std::vector<std::vector<Cell>> rows(2, std::vector<Cell>(3));
    rows[0][2] = span(2, 1);
    rows[1][0] = span(1, 3);
    auto table = table_of(rows);
    EXPECT_EQ(table.rows[1][0].col_span, 2u);
    EXPECT_TRUE(table.rows[1][2].covered);
  }
}

TEST(TableNormalize, row_weights) {
  TableElement table;
  table.rows.assign(4, std::vector<Cell>(1));
  table.row_weights = {2, -1, nan};
  ASSERT_TRUE(normalize_table(table));
  EXPECT_EQ(table.row_weights, (std::vector<double>{2, 0, 0, 1}));

  table.row_weights = {1, 2, 3, 4, 5, inf};
  ASSERT_TRUE(normalize_table(table));
  EXPECT_EQ(table.row_weights, (std::vector<double>{1, 2, 3, 4}));

  table.row_weights.clear();
  ASSERT_TRUE(normalize_table(table));
  EXPECT_TRUE(table.row_weights.empty());
}

TEST(TableNormalize, refuses_huge_padding_and_keeps_the_table) {
  TableElement table;
  table.rows.assign(1000, std::vector<Cell>(1));
  table.rows[0].resize(1000);  // the widest row would pad the rest to a million cells
  auto before = table;
  auto result = normalize_table(table);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().rows, 1000u);
  EXPECT_EQ(result.error().columns, 1000u);
  EXPECT_EQ(table, before);
  EXPECT_NE(result.error().display().find("too many cells"), std::string::npos);

  TableElement at_limit;
  at_limit.rows.assign(100, std::vector<Cell>(1));
  at_limit.rows[0].resize(1000);
  EXPECT_TRUE(normalize_table(at_limit));
}

// The invariants every normalised table keeps, checked on random input.
void expect_invariants(const TableElement& table) {
  const std::size_t n = table.columns.size();
  ASSERT_GE(n, 1u);
  ASSERT_TRUE(table.row_weights.empty() || table.row_weights.size() == table.rows.size());
  for (double w : table.row_weights) EXPECT_TRUE(w == 0.0 || (std::isfinite(w) && w > 0.0));
  std::vector<std::vector<int>> owner(table.rows.size(), std::vector<int>(n, -1));
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    ASSERT_EQ(table.rows[r].size(), n);
    for (std::size_t c = 0; c < n; ++c) {
      const Cell& cell = table.rows[r][c];
      EXPECT_EQ(cell.covered, owner[r][c] >= 0) << r << "," << c;
      if (cell.covered) {
        EXPECT_EQ(cell.row_span, 1u);
        EXPECT_EQ(cell.col_span, 1u);
        continue;
      }
      ASSERT_GE(cell.row_span, 1u);
      ASSERT_GE(cell.col_span, 1u);
      ASSERT_LE(r + cell.row_span, table.rows.size());
      ASSERT_LE(c + cell.col_span, n);
      for (std::size_t rr = r; rr < r + cell.row_span; ++rr) {
        for (std::size_t cc = c; cc < c + cell.col_span; ++cc) {
          EXPECT_EQ(owner[rr][cc], -1) << "overlap at " << rr << "," << cc;
          owner[rr][cc] = static_cast<int>(r * n + c);
        }
      }
    }
  }
}

TEST(TableNormalize, invariants_hold_on_random_tables) {
  std::mt19937 random(7);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto pick_count = [&](int low, int high) { return static_cast<std::size_t>(pick(low, high)); };
  for (int round = 0; round < 2000; ++round) {
    TableElement table;
    int columns = pick(0, 5);
    for (int c = 0; c < columns; ++c) table.columns.push_back(Column{.weight = double(pick(-1, 3))});
    table.rows.resize(pick_count(0, 6));
    for (auto& row : table.rows) {
      row.resize(pick_count(0, 7));
      for (auto& cell : row) {
        cell.row_span = pick_count(0, 4);
        cell.col_span = pick_count(0, 4);
        cell.covered = pick(0, 3) == 0;
      }
    }
    if (pick(0, 1)) {
      for (int i = pick(0, 8); i > 0; --i) table.row_weights.push_back(pick(0, 2) ? double(pick(-2, 3)) : nan);
    }
    ASSERT_TRUE(normalize_table(table));
    expect_invariants(table);
    auto again = table;
    ASSERT_TRUE(normalize_table(again));
    EXPECT_EQ(again, table) << "normalising twice changed the table";
  }
}

TEST(TableGeometry, column_edges) {
  struct Case {
    std::vector<Column> columns;
    double width;
    std::vector<double> edges;
  };
  const Case cases[] = {
      {weights({1, 3}), 100, {0, 25, 100}},
      {weights({0, 0}), 100, {0, 50, 100}},
      {weights({1, inf}), 100, {0, 100, 100}},
      {weights({1, 3}), nan, {0, 0, 0}},
      {weights({-1, nan, 2}), 90, {0, 0, 0, 90}},
      {weights({1e308, 1e308}), 10, {0, 5, 10}},  // the sum overflows
      {{}, 100, {0}},
  };
  for (const auto& c : cases) {
    TableElement table;
    table.columns = c.columns;
    EXPECT_EQ(table_column_edges(table, c.width), c.edges);
  }
}

TEST(TableGeometry, row_edges) {
  TableElement table;
  table.columns = weights({1});
  table.rows.assign(3, std::vector<Cell>(1));
  auto equal = table_row_edges(table, 100);
  ASSERT_EQ(equal.size(), 4u);
  EXPECT_DOUBLE_EQ(equal[1], 100.0 / 3);
  EXPECT_DOUBLE_EQ(equal[2], 200.0 / 3);
  EXPECT_DOUBLE_EQ(equal[3], 100.0);

  table.row_weights = {1, 1};  // the third row weighs 1 too
  auto weighted = table_row_edges(table, 90);
  EXPECT_EQ(weighted, (std::vector<double>{0, 30, 60, 90}));

  table.row_weights.clear();
  EXPECT_EQ(table_row_edges(table, inf), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(table_row_edges(TableElement{}, 100), (std::vector<double>{0}));
}

TEST(TableGeometry, hit_cell) {
  std::vector<std::vector<Cell>> rows(2, std::vector<Cell>(2));
  rows[0][0] = span(1, 2);  // merged top row
  auto table = table_of(rows);
  struct Case {
    double x, y;
    std::optional<CellPosition> hit;
  };
  const Case cases[] = {
      {10, 10, CellPosition{0, 0}},  {150, 10, CellPosition{0, 0}},  // inside the merged area
      {10, 50, CellPosition{1, 0}},                                  // on the row boundary: the lower row
      {200, 60, CellPosition{1, 1}},                                 // x = W: the last column
      {0, 0, CellPosition{0, 0}},    {-1, 10, std::nullopt},        {10, 101, std::nullopt}, {nan, 10, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(table_hit_cell(table, c.x, c.y, 200, 100), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(table_hit_cell(table, 10, 10, 200, 0), std::nullopt);
  EXPECT_EQ(table_hit_cell(TableElement{}, 0, 0, 10, 10), std::nullopt);
}

TEST(TableGeometry, span_grid_and_alignment) {
  std::vector<std::vector<Cell>> rows(2, std::vector<Cell>(3));
  rows[0][1] = span(2, 2);
  rows[1][0].align = TextAlign::Center;
  auto table = table_of(rows, {Column{}, Column{.align = TextAlign::Right}, Column{}});
  auto grid = table_span_grid(table);
  EXPECT_EQ(grid[1][2], (CellPosition{0, 1}));
  EXPECT_EQ(grid[1][0], (CellPosition{1, 0}));
  EXPECT_EQ(table_anchor_of(table, {1, 2}), (CellPosition{0, 1}));

  EXPECT_EQ(table_cell_align(table, 0, 1), TextAlign::Right);
  EXPECT_EQ(table_cell_align(table, 1, 0), TextAlign::Center);
  EXPECT_EQ(table_cell_align(table, 0, 7), TextAlign::Left);
  EXPECT_EQ(table_cell_align(table, 9, 1), TextAlign::Right);
}

TEST(TableGeometry, drag_column_boundary) {
  auto table = table_of({{Cell{}, Cell{}}});
  struct Case {
    std::size_t boundary;
    double delta, width, minimum;
    std::vector<double> weights;
  };
  const Case cases[] =
      {
          {1, 50, 200, 20, {1.5, 0.5}}, {1, 500, 200, 20, {1.8, 0.2}},
          {1, 50, 200, 150, {1, 1}},  // the minimum is lowered to half the pair: no move
          {1, -500, 200, nan, {0, 2}},  {0, 50, 200, 20, {1, 1}},
          {2, 50, 200, 20, {1, 1}},     {1, 0, 200, 20, {1, 1}},
          {1, inf, 200, 20, {1, 1}},    {1, 50, -1, 20, {1, 1}},
      };
  for (const auto& c : cases) {
    auto columns = drag_column_boundary(table, c.boundary, c.delta, c.width, c.minimum);
    ASSERT_EQ(columns.size(), c.weights.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      EXPECT_DOUBLE_EQ(columns[i].weight, c.weights[i]) << "boundary " << c.boundary << " delta " << c.delta;
    }
  }
}

TEST(TableNew, builds_blank_styled_cells) {
  auto table = new_table({Column{}, Column{}}, {{"a", "b"}, {"c"}});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rows[1][1], Cell{});
  EXPECT_EQ(table->rows[0][1].text, "b");
  EXPECT_EQ(table->header_rows, 1u);
  EXPECT_EQ(table->cell_padding, 8.0);
  EXPECT_EQ(table->font_size, 18.0f);
  EXPECT_EQ(table->text_color, (Color{0, 0, 0, 255}));
}

}  // namespace
}  // namespace lumivale::core
