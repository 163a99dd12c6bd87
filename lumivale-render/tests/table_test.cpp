#include "lumivale/render/slide/table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_log_painter.hpp"
#include "lumivale/render/text/text_paint.hpp"

namespace lumivale::render {
namespace {

using core::Point;
using core::Rect;
using testing::CallLogPainter;
using testing::calls_of;
using ::testing::ElementsAre;
using testing::glyph_run_texts;
using ::testing::IsEmpty;

TextContext& context() {
  static TextContext shared = new_text_context();
  return shared;
}

constexpr core::Transform box{0, 0, 300, 150, 0};  // columns of 100, rows of 50 in a 3 x 3 table
constexpr core::Color black{0, 0, 0, 255};
constexpr core::Color ink{10, 20, 30, 255};
constexpr core::Color head{200, 0, 0, 255};
constexpr core::Color body{0, 200, 0, 255};
constexpr core::Color own{0, 0, 200, 255};

// Equal columns and rows, empty texts, no header, no fills, no border.
core::TableElement grid(std::size_t rows, std::size_t columns) {
  core::TableElement table;
  table.columns.assign(columns, core::Column{});
  table.rows.assign(rows, std::vector<core::Cell>(columns));
  table.header_rows = 0;
  table.font_size = 12;
  table.cell_padding = 8;
  return table;
}

void merge(core::TableElement& table, std::size_t r, std::size_t c, std::uint64_t row_span, std::uint64_t col_span) {
  table.rows[r][c].row_span = row_span;
  table.rows[r][c].col_span = col_span;
  ASSERT_TRUE(core::normalize_table(table));
}

std::vector<std::string> paint(const core::TableElement& table, const core::Transform& transform = box,
                               float opacity = 1.0f) {
  CallLogPainter painter;
  paint_table(table, transform, opacity, context(), painter);
  return painter.lines;
}

std::string stroke_line(Point a, Point b, const core::Transform& t = box) {
  CallLogPainter log;
  const Point points[] = {a, b};
  log.stroke_polyline(points, t, {black, 2});
  return log.lines[0];
}

std::string fill_line(const Rect& r, core::Color c, const core::Transform& t = box) {
  CallLogPainter log;
  log.fill_rounded_rect(r, t, c, 0);
  return log.lines[0];
}

// The glyph runs of a cell text laid out at `width` in the cell `cell`,
// centred vertically from the padding on.
std::vector<std::string> cell_text(const core::TableElement& table, std::string_view text, const Rect& cell,
                                   double width, bool bold, core::TextAlign align, core::Color color,
                                   const core::Transform& t = box) {
  const auto layout = layout_cell_text(context(), text, table.font_family, table.font_size, bold, width, align);
  CallLogPainter log;
  draw_text_layout(layout, text, t,
                   {cell.x + table.cell_padding, cell.y + std::max((cell.h - layout.height()) / 2, 0.0)}, color, log);
  return log.lines;
}

TEST(TablePaint, empty_tables_paint_nothing) {
  auto no_columns = grid(2, 0);
  no_columns.rows = {{core::Cell{.text = "x"}}, {}};
  no_columns.border = core::Stroke{black, 1};
  no_columns.body_fill = body;
  auto no_rows = grid(0, 3);
  no_rows.border = core::Stroke{black, 1};
  no_rows.body_fill = body;
  EXPECT_THAT(paint(no_columns), IsEmpty());
  EXPECT_THAT(paint(no_rows), IsEmpty());
}

TEST(TablePaint, border_runs_skip_edges_inside_merged_cells) {
  struct Case {
    const char* name;
    std::size_t rows, columns;
    std::size_t r, c, row_span, col_span;
    core::Transform transform;
    std::vector<std::string> expected;
  };
  const core::Transform square{0, 0, 200, 100, 0};
  const Case cases[] = {
      {"3 x 3 without merges",
       3,
       3,
       0,
       0,
       1,
       1,
       box,
       {stroke_line({0, 0}, {0, 150}), stroke_line({100, 0}, {100, 150}), stroke_line({200, 0}, {200, 150}),
        stroke_line({300, 0}, {300, 150}), stroke_line({0, 0}, {300, 0}), stroke_line({0, 50}, {300, 50}),
        stroke_line({0, 100}, {300, 100}), stroke_line({0, 150}, {300, 150})}},
      {"(0, 0) spans two columns",
       3,
       3,
       0,
       0,
       1,
       2,
       box,
       {stroke_line({0, 0}, {0, 150}), stroke_line({100, 50}, {100, 150}), stroke_line({200, 0}, {200, 150}),
        stroke_line({300, 0}, {300, 150}), stroke_line({0, 0}, {300, 0}), stroke_line({0, 50}, {300, 50}),
        stroke_line({0, 100}, {300, 100}), stroke_line({0, 150}, {300, 150})}},
      {"(0, 0) spans two rows",
       3,
       3,
       0,
       0,
       2,
       1,
       box,
       {stroke_line({0, 0}, {0, 150}), stroke_line({100, 0}, {100, 150}), stroke_line({200, 0}, {200, 150}),
        stroke_line({300, 0}, {300, 150}), stroke_line({0, 0}, {300, 0}), stroke_line({100, 50}, {300, 50}),
        stroke_line({0, 100}, {300, 100}), stroke_line({0, 150}, {300, 150})}},
      {"(1, 1) spans the middle of a 3 x 3",
       3,
       3,
       1,
       1,
       2,
       2,
       box,
       {stroke_line({0, 0}, {0, 150}), stroke_line({100, 0}, {100, 150}), stroke_line({200, 0}, {200, 50}),
        stroke_line({300, 0}, {300, 150}), stroke_line({0, 0}, {300, 0}), stroke_line({0, 50}, {300, 50}),
        stroke_line({0, 100}, {100, 100}), stroke_line({0, 150}, {300, 150})}},
      {"2 x 2 with a spanning first cell",
       2,
       2,
       0,
       0,
       1,
       2,
       square,
       {stroke_line({0, 0}, {0, 100}, square), stroke_line({100, 50}, {100, 100}, square),
        stroke_line({200, 0}, {200, 100}, square), stroke_line({0, 0}, {200, 0}, square),
        stroke_line({0, 50}, {200, 50}, square), stroke_line({0, 100}, {200, 100}, square)}},
  };
  for (const auto& c : cases) {
    auto table = grid(c.rows, c.columns);
    table.border = core::Stroke{black, 2};
    merge(table, c.r, c.c, c.row_span, c.col_span);
    EXPECT_EQ(paint(table, c.transform), c.expected) << c.name;
  }
}

TEST(TablePaint, cell_boxes_follow_weights_and_spans) {
  auto table = grid(2, 2);
  table.columns[1].weight = 2;  // columns 0..100 and 100..300
  table.row_weights = {1, 3};   // rows 0..50 and 50..200
  table.body_fill = body;
  merge(table, 0, 0, 2, 1);
  const core::Transform tall{10, 20, 300, 200, 0};
  EXPECT_THAT(paint(table, tall),
              ElementsAre(fill_line({10, 20, 100, 200}, body, tall), fill_line({110, 20, 200, 50}, body, tall),
                          fill_line({110, 70, 200, 150}, body, tall)));
}

TEST(TablePaint, fill_precedence) {
  struct Case {
    const char* name;
    std::optional<core::Color> cell, header_fill, body_fill;
    std::vector<std::optional<core::Color>> expected;  // header cell (0, 0), body cell (1, 1)
  };
  const Case cases[] = {
      {"header and body fills", {}, head, body, {head, body}},
      {"a cell fill wins", own, head, body, {own, own}},
      {"no fill at all", {}, {}, {}, {{}, {}}},
      {"only a body fill", {}, {}, body, {{}, body}},
  };
  for (const auto& c : cases) {
    auto table = grid(2, 2);
    table.header_rows = 1;
    table.header_fill = c.header_fill;
    table.body_fill = c.body_fill;
    table.rows[0][0].fill = c.cell;
    table.rows[1][1].fill = c.cell;
    const auto fills = paint(table);
    std::vector<std::string> expected;
    const Rect boxes[] = {{0, 0, 150, 75}, {150, 0, 150, 75}, {0, 75, 150, 75}, {150, 75, 150, 75}};
    for (std::size_t i = 0; i < 4; ++i) {
      const bool header_cell = i < 2;
      std::optional<core::Color> color = header_cell ? c.header_fill : c.body_fill;
      if (i == 0) color = c.expected[0];
      if (i == 3) color = c.expected[1];
      if (color) expected.push_back(fill_line(boxes[i], *color));
    }
    EXPECT_EQ(fills, expected) << c.name;
  }
}

TEST(TablePaint, header_rows_and_columns_are_bold_with_their_colours) {
  auto table = grid(3, 3);
  table.header_rows = 1;
  table.header_cols = 1;
  table.text_color = ink;
  table.header_text_color = head;
  table.rows[0][2].text = "top";
  table.rows[2][0].text = "side";
  table.rows[1][1].text = "body";
  table.rows[2][2].text = "loud";
  table.rows[2][2].emphasis = true;
  table.rows[1][2].text = "own";
  table.rows[1][2].text_color = own;
  table.rows[0][1].text = "mine";
  table.rows[0][1].text_color = own;
  table.rows[0][1].emphasis = false;
  const core::Transform turned{0, 0, 300, 150, 15};  // turned tables clip nothing
  std::vector<std::string> expected;
  const auto add = [&](std::string_view text, int r, int c, bool bold, core::Color color) {
    const Rect cell{100.0 * c, 50.0 * r, 100, 50};
    for (auto& line : cell_text(table, text, cell, 84, bold, core::TextAlign::Left, color, turned))
      expected.push_back(line);
  };
  add("mine", 0, 1, true, own);
  add("top", 0, 2, true, head);
  add("body", 1, 1, false, ink);
  add("own", 1, 2, false, own);
  add("side", 2, 0, true, head);
  add("loud", 2, 2, true, ink);
  EXPECT_EQ(paint(table, turned), expected);

  // Without a header text colour, header cells take the table's.
  table.header_text_color.reset();
  const auto runs = calls_of(paint(table, turned), "draw_glyph_run");
  ASSERT_FALSE(runs.empty());
  EXPECT_THAT(runs[1], ::testing::HasSubstr("color=(10 20 30 255)"));  // "top"
}

TEST(TablePaint, texts_wrap_at_the_spanned_width_and_align) {
  struct Case {
    const char* name;
    std::size_t col_span;
    double padding;
    std::optional<core::TextAlign> cell_align;
    core::TextAlign column_align;
    double width;  // the wrap width expected
    core::TextAlign align;
  };
  const Case cases[] = {
      {"one column", 1, 8, {}, core::TextAlign::Left, 84, core::TextAlign::Left},
      {"two columns", 2, 8, {}, core::TextAlign::Left, 184, core::TextAlign::Left},
      {"column alignment", 1, 8, {}, core::TextAlign::Right, 84, core::TextAlign::Right},
      {"cell alignment wins", 2, 8, core::TextAlign::Center, core::TextAlign::Right, 184, core::TextAlign::Center},
      {"padding past half the cell", 1, 60, {}, core::TextAlign::Left, 1, core::TextAlign::Left},
  };
  const std::string text = "alpha beta gamma delta epsilon zeta";
  for (const auto& c : cases) {
    auto table = grid(1, 3);
    table.cell_padding = c.padding;
    table.columns[0].align = c.column_align;
    table.rows[0][0].text = text;
    table.rows[0][0].align = c.cell_align;
    merge(table, 0, 0, 1, c.col_span);
    const Rect cell{0, 0, 100.0 * static_cast<double>(c.col_span), 150};
    auto expected = cell_text(table, text, cell, c.width, false, c.align, black);
    expected.insert(expected.begin(),
                    "push_clip_rounded_rect rect=(0 0 " + std::to_string(100 * c.col_span) + " 150) radius=0");
    expected.push_back("pop_clip");
    table.rows[0][0].text_color = black;
    EXPECT_EQ(paint(table, {0, 0, 300, 150, 0}), expected) << c.name;
  }
}

TEST(TablePaint, wide_padding_puts_no_two_words_on_a_line) {
  // Padding 48 in a 60-wide column leaves a line width of 1: the layout
  // breaks after every word, and inside words too, at grapheme boundaries.
  auto table = grid(1, 1);
  table.cell_padding = 48;
  table.rows[0][0].text = "one two three";
  const auto runs = glyph_run_texts(paint(table, {0, 0, 60, 300, 0}));
  ASSERT_GE(runs.size(), 3u);
  for (const auto& run : runs) {
    const auto last = run.find_last_not_of(' ');
    EXPECT_EQ(run.substr(0, last + 1).find(' '), std::string::npos) << run;
  }
}

TEST(TablePaint, tall_texts_start_at_the_cell_top_and_clip_only_unturned) {
  auto table = grid(2, 1);
  table.rows[0][0].text = "one\ntwo\nthree\nfour";
  table.font_size = 20;
  const core::Transform flat{0, 0, 100, 40, 0};  // rows of 20
  const Rect cell{0, 0, 100, 20};
  auto expected = cell_text(table, table.rows[0][0].text, cell, 84, false, core::TextAlign::Left, black, flat);
  expected.insert(expected.begin(), "push_clip_rounded_rect rect=(0 0 100 20) radius=0");
  expected.push_back("pop_clip");
  EXPECT_EQ(paint(table, flat), expected);
  const auto layout = layout_cell_text(context(), table.rows[0][0].text, "", 20, false, 84, core::TextAlign::Left);
  EXPECT_GT(layout.height(), 20.0f);  // the text starts at the top only because it is taller

  const core::Transform turned{0, 0, 100, 40, 90};
  EXPECT_EQ(paint(table, turned),
            cell_text(table, table.rows[0][0].text, cell, 84, false, core::TextAlign::Left, black, turned));
}

TEST(TablePaint, opacity_fades_fills_borders_and_texts) {
  auto table = grid(1, 1);
  table.body_fill = body;
  table.border = core::Stroke{black, 2};
  table.rows[0][0].text = "x";
  const auto lines = paint(table, box, 0.5f);
  EXPECT_THAT(calls_of(lines, "fill_rounded_rect")[0], ::testing::HasSubstr("color=(0 200 0 128)"));
  EXPECT_THAT(calls_of(lines, "stroke_polyline")[0], ::testing::HasSubstr("(0 0 0 128 w=2)"));
  EXPECT_THAT(calls_of(lines, "draw_glyph_run")[0], ::testing::HasSubstr("color=(0 0 0 128)"));
}

TEST(TablePaint, unnormalised_tables_stay_inside_the_grid) {
  // Two columns; a short first row whose cell spans five columns and three
  // rows, a long second row. Spans are cut to the grid, the missing cell is
  // an empty uncovered one, the extra cell is never read.
  auto table = grid(2, 2);
  table.body_fill = body;
  table.border = core::Stroke{black, 2};
  table.rows[0] = {core::Cell{.text = "wide", .col_span = 5, .row_span = 3}};
  table.rows[1].push_back(core::Cell{.text = "extra"});
  table.rows[1][1].covered = true;  // claimed by no span it could reach: skipped
  const core::Transform square{0, 0, 200, 100, 0};
  const auto lines = paint(table, square);
  EXPECT_THAT(calls_of(lines, "fill_rounded_rect"),
              ElementsAre(fill_line({0, 0, 200, 100}, body, square), fill_line({100, 0, 100, 50}, body, square),
                          fill_line({0, 50, 100, 50}, body, square)));
  EXPECT_EQ(calls_of(lines, "push_clip_rounded_rect"),
            std::vector<std::string>{"push_clip_rounded_rect rect=(0 0 200 100) radius=0"});
}

}  // namespace
}  // namespace lumivale::render
