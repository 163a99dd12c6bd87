#include "lumivale/editor/overlay/overlay.hpp"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/text/font_collection.hpp"
#include "lumivale/text/layout.hpp"

namespace lumivale::editor {
namespace {

TEST(OverlayHandles, points_table) {
  struct Case {
    std::string name;
    core::Transform t;
    double scale;
    std::vector<HandlePoint> expected;
  };
  const Case cases[] = {
      {"a thin tall element shows its top and bottom",
       {100, 100, 9, 40, 0},
       1,
       {{{104.5, 100}, HandleKind::top}, {{104.5, 140}, HandleKind::bottom}}},
      {"a thin wide element shows its left and right",
       {100, 100, 40, 9, 0},
       1,
       {{{100, 104.5}, HandleKind::left}, {{140, 104.5}, HandleKind::right}}},
      {"under 24 pixels: corners only",
       {100, 100, 100, 20, 0},
       1,
       {{{99.5, 99.5}, HandleKind::top_left},
        {{200.5, 99.5}, HandleKind::top_right},
        {{200.5, 120.5}, HandleKind::bottom_right},
        {{99.5, 120.5}, HandleKind::bottom_left}}},
      {"the rotation handle 14.5 above the top",
       {100, 100, 100, 30, 0},
       1,
       {{{99.5, 99.5}, HandleKind::top_left},
        {{200.5, 99.5}, HandleKind::top_right},
        {{200.5, 130.5}, HandleKind::bottom_right},
        {{99.5, 130.5}, HandleKind::bottom_left},
        {{150, 85.5}, HandleKind::rotate}}},
      {"everything grows with the scale",
       {0, 0, 60, 60, 0},
       2,
       {{{-1, -1}, HandleKind::top_left},
        {{61, -1}, HandleKind::top_right},
        {{61, 61}, HandleKind::bottom_right},
        {{-1, 61}, HandleKind::bottom_left},
        {{30, -29}, HandleKind::rotate}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto points = selection_handle_points(c.t, c.scale);
    ASSERT_EQ(points.size(), c.expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].kind, c.expected[i].kind);
      EXPECT_NEAR(points[i].point.x, c.expected[i].point.x, 1e-9);
      EXPECT_NEAR(points[i].point.y, c.expected[i].point.y, 1e-9);
    }
  }
  // A quarter turn carries the rotation handle to the right of the centre.
  const auto turned = selection_handle_points({0, 0, 100, 100, 90}, 1);
  EXPECT_NEAR(turned.back().point.x, 50 + 64.5, 1e-9);
  EXPECT_NEAR(turned.back().point.y, 50, 1e-9);
}

TEST(OverlayHandles, hit_test_table) {
  const core::Transform large{100, 100, 200, 100, 0};
  struct Case {
    std::string name;
    core::Transform t;
    Point pointer;
    HandleKind expected;
  };
  const Case cases[] = {
      {"small element: 5 pixels from a handle hits", {100, 100, 9, 40, 0}, {104.5, 95}, HandleKind::top},
      {"small element: 7 pixels misses, edges are not tested", {100, 100, 9, 40, 0}, {104.5, 93}, HandleKind::none},
      {"equal distances: the first handle", {100, 100, 9, 9, 0}, {104.5, 104.5}, HandleKind::left},
      {"4 pixels above the top edge", large, {200, 96}, HandleKind::top},
      {"6 pixels above the top edge", large, {200, 94}, HandleKind::none},
      {"1 pixel inside the top edge", large, {200, 101}, HandleKind::top},
      {"2 pixels inside the top edge", large, {200, 102}, HandleKind::none},
      {"below the bottom edge", large, {150, 204}, HandleKind::bottom},
      {"left of the left edge", large, {96, 150}, HandleKind::left},
      {"right of the right edge", large, {304, 150}, HandleKind::right},
      {"a corner beats its edges", large, {97, 97}, HandleKind::top_left},
      {"8 pixels from a corner", large, {99.5 + 8, 99.5}, HandleKind::top_left},
      {"the rotation handle within 6", large, {200, 85.5 - 6}, HandleKind::rotate},
      {"the rotation handle past 6", large, {200, 85.5 - 7}, HandleKind::none},
      {"a quarter turn brings the bottom edge to the left", {0, 0, 200, 100, 90}, {100 - 54, 50}, HandleKind::bottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(handle_hit_test(c.t, c.pointer, 1), c.expected);
  }
}

TEST(OverlayHandles, line_ends_table) {
  const core::Transform line{0, 0, 10, 8, 0};
  struct Case {
    Point pointer;
    HandleKind expected;
  };
  const Case cases[] = {
      {{4, 4}, HandleKind::line_start}, {{6, 4}, HandleKind::line_end},    {{5, 4}, HandleKind::line_start},
      {{16, 4}, HandleKind::line_end},  {{-6, 4}, HandleKind::line_start}, {{17, 4}, HandleKind::none},
  };
  for (const Case& c : cases) EXPECT_EQ(line_endpoint_hit(line, c.pointer, 1), c.expected) << c.pointer.x;
}

core::TableElement table_of(std::size_t columns) {
  std::vector<core::Column> list(columns);
  std::vector<std::vector<std::string>> rows{std::vector<std::string>(columns, "x")};
  return *core::new_table(std::move(list), std::move(rows));
}

TEST(OverlayHandles, table_column_edges_table) {
  const core::Transform box{0, 0, 300, 100, 0};
  struct Case {
    std::string name;
    std::size_t columns;
    core::Transform t;
    Point pointer;
    ColumnEdgeHit expected;
  };
  const Case cases[] = {
      {"one column has no boundary", 1, box, {150, 50}, {}},
      {"the outer left border is never a boundary", 3, box, {0, 50}, {}},
      {"the outer right border is never a boundary", 3, box, {300, 50}, {}},
      {"near the first interior boundary", 3, box, {104, 50}, {true, 1}},
      {"near the second", 3, box, {197, 50}, {true, 2}},
      {"past the tolerance", 3, box, {107, 50}, {}},
      {"above the table within the tolerance", 3, box, {100, -6}, {true, 1}},
      {"above the table past the tolerance", 3, box, {100, -7}, {}},
      {"the nearer of two close boundaries", 3, {0, 0, 12, 10, 0}, {7, 5}, {true, 2}},
      {"a turned table", 2, {0, 0, 200, 100, 90}, {100, 50}, {true, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table_column_edge_hit(c.t, table_of(c.columns), c.pointer, 1), c.expected);
  }
}

TEST(OverlayHandles, grab_offset_table) {
  const core::Transform box{0, 0, 100, 50, 0};
  struct Case {
    std::string name;
    core::Transform t;
    HandleKind kind;
    Point pointer;
    Point expected;
  };
  const Case cases[] = {
      {"a corner is grabbed exactly", box, HandleKind::bottom_right, {103, 52}, {-3, -2}},
      {"an edge at the pointer's place along it", box, HandleKind::right, {103, 20}, {-3, 0}},
      {"the top edge", box, HandleKind::top, {40, -4}, {0, 4}},
      {"other kinds grab nothing", box, HandleKind::rotate, {40, -4}, {0, 0}},
      // Local (103, 20) of a quarter-turned box lies at (55, 78) on the page.
      {"a turned right edge", {0, 0, 100, 50, 90}, HandleKind::right, {55, 78}, {0, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Point offset = handle_grab_offset(c.t, c.kind, c.pointer);
    EXPECT_NEAR(offset.x, c.expected.x, 1e-9);
    EXPECT_NEAR(offset.y, c.expected.y, 1e-9);
  }
}

TEST(OverlayMarks, anchor_colour_and_frames) {
  const Point anchor = corner_badge_anchor({0, 0, 60, 80, 0}, 1);
  EXPECT_NEAR(anchor.x, -12 * 0.6, 1e-9);  // 12 along the centre-to-corner line (3, 4)/5
  EXPECT_NEAR(anchor.y, -12 * 0.8, 1e-9);
  EXPECT_EQ(corner_badge_anchor({5, 5, 0, 0, 0}, 1), (Point{5, 5}));
  EXPECT_EQ(selection_accent_color(0), (core::Color{0, 122, 255, 255}));
  EXPECT_EQ(selection_accent_color(1), (core::Color{10, 132, 255, 255}));
  EXPECT_EQ(selection_accent_color(0.25), (core::Color{3, 125, 255, 255}));  // 2.5 and 124.5 round up
  EXPECT_EQ(selection_accent_color(7), (core::Color{10, 132, 255, 255}));

  core::Slide slide;
  slide.size = {1920, 1080};
  core::Element text;
  text.id = core::ElementId{core::Ulid{2, 1}};
  text.transform = {100, 50, 300, 40, 30};
  text.kind = core::TextElement{};
  core::Element icon;
  icon.id = core::ElementId{core::Ulid{2, 2}};
  icon.transform = {500, 500, 100, 100, 0};
  icon.kind = core::IconElement{};
  slide.elements = {text, icon};
  const PanZoom view{10, 20, 0.5};
  const TextFramesOverlay overlay = text_frames_in_view(slide, view);
  EXPECT_EQ(overlay.text_frames, (std::vector<Rect>{{60, 45, 150, 20}}));
  EXPECT_EQ(overlay.slide_origin, (Point{10, 20}));
  EXPECT_EQ(overlay.slide_size, (core::Size{960, 540}));

  const std::vector<core::ElementId> both{text.id, icon.id};
  const auto bounds = elements_bounds_in_view(slide, both, view);
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds->rotation, 0.0);
  EXPECT_NEAR(bounds->x + bounds->w, 10 + 0.5 * 600, 1e-9);
  EXPECT_FALSE(elements_bounds_in_view(slide, std::span(both).first(1), view));
}

TEST(OverlayBadge, placement_table) {
  const core::Size label{60, 20};  // a badge box of 74 × 36
  struct Case {
    std::string name;
    Rect rect;
    std::vector<Rect> text_frames;
    BadgePlacement expected;
  };
  const Case cases[] = {
      {"above, left-aligned", {100, 100, 200, 50}, {}, {{96, 58}, true}},
      {"above, right-aligned when text is above the left", {100, 100, 200, 50}, {{0, 40, 150, 30}}, {{230, 58}, true}},
      {"at the slide's top edge: left of the element", {100, 0, 200, 50}, {}, {{20, 0}, true}},
      {"at the top edge with text on the left: below", {100, 0, 200, 50}, {{0, 0, 50, 50}}, {{96, 56}, true}},
      {"touching text does not overlap", {100, 100, 200, 50}, {{0, 94, 400, 10}}, {{96, 58}, true}},
      {"nowhere clear: the first place, flagged", {0, 0, 1000, 500}, {}, {{-4, -42}, false}},
  };
  TextFramesOverlay overlay{.text_frames = {}, .slide_origin = {0, 0}, .slide_size = {1000, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    overlay.text_frames = c.text_frames;
    EXPECT_EQ(place_badge_clear(c.rect, label, overlay, 1), c.expected);
  }
}

TEST(OverlayBadge, travels_between_placements) {
  const core::Size label{60, 20};
  const TextFramesOverlay overlay{.text_frames = {}, .slide_origin = {0, 0}, .slide_size = {1000, 500}};
  const Rect crowded{0, 0, 1000, 500};  // no clear place: offset (-4, -42), not clear
  const Rect top{100, 0, 200, 50};      // left of it: offset (-80, 0), clear
  struct Case {
    std::string name;
    BadgeTrack track;
    BadgePlacement expected;
  };
  const Case cases[] = {
      {"at the start", {crowded, top, 0.0}, {{10 - 4, 10 - 42}, false}},
      {"just before half way the from flag",
       {crowded, top, 0.4999},
       {{10 - 4 - 0.4999 * 76, 10 - 42 + 0.4999 * 42}, false}},
      {"half way takes the to flag", {crowded, top, 0.5}, {{10 - 42, 10 - 21}, true}},
      {"past the end clamps", {crowded, top, 3}, {{10 - 80, 10}, true}},
      {"absent ends use the default offset", {std::nullopt, std::nullopt, 0.7}, {{6, -32}, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BadgePlacement placed = assistant_badge_position({10, 10}, c.track, label, overlay, 1);
    EXPECT_NEAR(placed.position.x, c.expected.position.x, 1e-9);
    EXPECT_NEAR(placed.position.y, c.expected.position.y, 1e-9);
    EXPECT_EQ(placed.clear, c.expected.clear);
  }
}

blob::Blob font_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return blob::Blob::from_bytes(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

TEST(OverlayBadge, label_in_sora_semibold_or_the_fallback) {
  text::FontCollection fonts(text::FontCollection::Options{.system_fonts = true});
  const text::Layout fallback = overlay_label_layout("Lumivale", 1, fonts);
  ASSERT_EQ(fallback.lines().size(), 1u);
  ASSERT_FALSE(fallback.glyph_runs(0).empty());

  const std::string sora = "/usr/share/fonts/opentype/sora/";
  const blob::Blob regular = font_file(sora + "Sora-Regular.otf");
  const blob::Blob semibold = font_file(sora + "Sora-SemiBold.otf");
  fonts.register_font_data(regular);
  fonts.register_font_data(semibold);
  const text::Layout label = overlay_label_layout("Lumivale", 2, fonts);
  ASSERT_EQ(label.lines().size(), 1u);
  for (const text::GlyphRun& run : label.glyph_runs(0)) {
    EXPECT_EQ(run.font.blob, semibold);
    EXPECT_FLOAT_EQ(run.size, 23.0f);
  }
  EXPECT_NE(fallback.glyph_runs(0).front().font.blob, semibold);
  const core::Size size = overlay_label_size("Lumivale", 2, fonts);
  EXPECT_NEAR(size.w, label.width() + 32, 1e-4);
  EXPECT_NEAR(size.h, label.height() + 12, 1e-4);
  // No width limit: a long label stays on one line.
  EXPECT_EQ(overlay_label_layout(std::string(200, 'w') + " " + std::string(200, 'w'), 1, fonts).lines().size(), 1u);
}

}  // namespace
}  // namespace lumivale::editor
