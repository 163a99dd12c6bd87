#include "lumivale/editor/view/view.hpp"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace lumivale::editor {
namespace {

TEST(ViewZoom, bounds_and_anchor_table) {
  struct Case {
    std::string name;
    PanZoom start;
    void (*apply)(PanZoom&);
    PanZoom expected;
  };
  const Case cases[] = {
      {"zoom in stops at the upper bound", {0, 0, 3.5}, [](PanZoom& v) { view_zoom_in(v, 0, 0, 4); }, {0, 0, 4}},
      {"a zoom past the default bound stays reachable",
       {0, 0, 5},
       [](PanZoom& v) { view_zoom_at(v, 6, 0, 0); },
       {0, 0, 5}},
      {"zooming out from past the bound", {0, 0, 5}, [](PanZoom& v) { view_zoom_out(v, 0, 0, 0.5); }, {0, 0, 4}},
      {"zoom at an anchor", {0, 0, 1}, [](PanZoom& v) { view_zoom_at(v, 2, 100, 100); }, {-100, -100, 2}},
      {"zoom in about the viewport centre",
       {0, 0, 1},
       [](PanZoom& v) { view_zoom_in(v, 200, 100, 4); },
       {-25, -12.5, 1.25}},
      {"zoom out: a lower bound above 0.1 does not hold",
       {0, 0, 1},
       [](PanZoom& v) { view_zoom_out(v, 0, 0, 0.9); },
       {0, 0, 0.8}},
      {"zoom out: a lower bound under 0.1 does",
       {0, 0, 0.06},
       [](PanZoom& v) { view_zoom_out(v, 0, 0, 0.05); },
       {0, 0, 0.05}},
      {"within: the lower bound goes under 0.1",
       {0, 0, 1},
       [](PanZoom& v) { view_zoom_at_within(v, 0.01, 0, 0, 0.05, 2); },
       {0, 0, 0.05}},
      {"within: the upper bound is the caller's",
       {0, 0, 1},
       [](PanZoom& v) { view_zoom_at_within(v, 9, 0, 0, 0.1, 2); },
       {0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanZoom view = c.start;
    c.apply(view);
    EXPECT_DOUBLE_EQ(view.pan_x, c.expected.pan_x);
    EXPECT_DOUBLE_EQ(view.pan_y, c.expected.pan_y);
    EXPECT_DOUBLE_EQ(view.zoom, c.expected.zoom);
  }
}

TEST(ViewZoom, keeps_the_content_point_under_the_anchor) {
  std::mt19937_64 random(48);
  std::uniform_real_distribution<double> pan(-2000, 2000), zoom(0.05, 6), anchor(-500, 2500);
  for (int i = 0; i < 500; ++i) {
    PanZoom view{pan(random), pan(random), zoom(random)};
    const double ax = anchor(random), ay = anchor(random);
    const double cx = (ax - view.pan_x) / view.zoom, cy = (ay - view.pan_y) / view.zoom;
    view_zoom_at(view, zoom(random), ax, ay);
    EXPECT_NEAR(view.pan_x + view.zoom * cx, ax, 1e-9 * (1 + std::abs(ax)));
    EXPECT_NEAR(view.pan_y + view.zoom * cy, ay, 1e-9 * (1 + std::abs(ay)));
  }
}

TEST(ViewPan, margin_table) {
  const core::Rect viewport{10, 5, 200, 100};
  struct Case {
    std::string name;
    double content_width, zoom, pan, expected;
  };
  const Case cases[] = {
      {"content narrower than the margin stays inside, far side", 20, 1, 1000, 190},
      {"content narrower than the margin stays inside, near side", 20, 1, -1000, 10},
      {"a wide content keeps the margin at the far edge", 1000, 1, -5000, 10 + 48 - 1000},
      {"a wide content keeps the margin at the near edge", 1000, 1, 5000, 210 - 48},
      {"inside the bounds nothing moves", 1000, 1, -300, -300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanZoom view{c.pan, 5, c.zoom};
    view_clamp_pan(view, c.content_width, 50, viewport, 48);
    EXPECT_DOUBLE_EQ(view.pan_x, c.expected);
  }
  PanZoom view{0, 0, 1};
  view_pan_by(view, 5000, 0, 20, 20, viewport, 48);
  EXPECT_DOUBLE_EQ(view.pan_x, 190);
}

TEST(ViewFit, slide_fit_table) {
  struct Case {
    std::string name;
    core::Rect viewport;
    double window_width;
    bool with_strip;
    FitLayout expected;
  };
  const double tight = std::min(100.0 / 1920, 50.0 / 1080);
  const Case cases[] = {
      {"centred at 0.4896", {0, 0, 1000, 600}, 1000, false, {std::nullopt, 30, 35.625, 940.0 / 1920}},
      {"a tiny viewport drops the 0.1 bound",
       {0, 0, 100, 50},
       100,
       false,
       {std::nullopt, (100 - 1920 * tight) / 2, (50 - 1080 * tight) / 2, tight}},
      {"a narrow window has no strip", {0, 0, 1000, 600}, 700, true, {std::nullopt, 30, 35.625, 940.0 / 1920}},
      {"a wide window gets the strip",
       {0, 0, 1920, 800},
       1920,
       true,
       {133.6888888888889, 210.71111111111105, 24, 0.6962962962962963}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitLayout fit = fit_slide_layout(1920, 1080, c.viewport, c.window_width, 1, c.with_strip);
    ASSERT_EQ(fit.side_strip.has_value(), c.expected.side_strip.has_value());
    if (fit.side_strip) {
      EXPECT_NEAR(*fit.side_strip, *c.expected.side_strip, 1e-9);
    }
    EXPECT_NEAR(fit.pan_x, c.expected.pan_x, 1e-9);
    EXPECT_NEAR(fit.pan_y, c.expected.pan_y, 1e-9);
    EXPECT_NEAR(fit.zoom, c.expected.zoom, 1e-12);
    const PanZoom view = fit_slide_to_view(1920, 1080, c.viewport, c.window_width, 1, c.with_strip);
    EXPECT_EQ(view, (PanZoom{fit.pan_x, fit.pan_y, fit.zoom}));
  }
}

TEST(ViewFit, strip_fade_table) {
  struct Case {
    double zoom, fit, expected;
  };
  const Case cases[] = {{1, 1, 1}, {0.5, 1, 1}, {1.0923076923076923, 1, 0}, {2, 1, 0}, {1, 0, 0}, {1, -1, 0}};
  for (const Case& c : cases) EXPECT_NEAR(fit_strip_fade(c.zoom, c.fit), c.expected, 1e-12) << c.zoom << " " << c.fit;
  EXPECT_GT(fit_strip_fade(1.05, 1), 0.0);
  EXPECT_LT(fit_strip_fade(1.05, 1), 1.0);
}

TEST(ViewSpring, steps_table) {
  // A long frame gap simulates a quarter of a second only.
  Spring capped{0.4, 0.8, 0, 0, 1};
  Spring quarter = capped;
  EXPECT_TRUE(step_spring(capped, 2.0));
  EXPECT_TRUE(step_spring(quarter, 0.25));
  EXPECT_EQ(capped, quarter);

  struct Case {
    std::string name;
    Spring spring;
    bool moving;
  };
  const Case cases[] = {
      {"close and slow snaps at a zero step", {0.4, 1, 1.0005, 0, 1}, false},
      {"close but fast keeps moving", {0.4, 1, 1.0005, 0.02, 1}, true},
      {"far away moves", {0.4, 1, 0, 0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spring spring = c.spring;
    EXPECT_EQ(step_spring(spring, 0), c.moving);
    if (!c.moving) {
      EXPECT_EQ(spring.value, spring.target);
    }
  }
  Spring settling{0.3, 1, 0, 0, 1};
  int frames = 0;
  while (step_spring(settling, 1.0 / 60) && frames < 600) ++frames;
  EXPECT_LT(frames, 600);
  EXPECT_EQ(settling.value, 1.0);
  EXPECT_EQ(settling.velocity, 0.0);
}

TEST(ViewAnimation, ends_are_exact_and_the_anchor_is_followed) {
  ZoomAnimation animation{{317, 211}, {13.7, -4.1, 0.37}, {-250.3, 99.9, 2.9}, Spring{0.3, 1, 0, 0, 1}};
  for (const double p : {-0.5, 0.0}) {
    animation.progress.value = p;
    EXPECT_EQ(zoom_animation_view(animation), animation.from);
  }
  for (const double p : {1.0, 1.5}) {
    animation.progress.value = p;
    EXPECT_EQ(zoom_animation_view(animation), animation.to);
  }
  animation.progress.value = 0.5;
  const PanZoom middle = zoom_animation_view(animation);
  EXPECT_NEAR(middle.zoom, std::sqrt(0.37 * 2.9), 1e-12);
  // Halfway, the content point under the anchor is halfway between the ends' points.
  const double g0 = (317 - 13.7) / 0.37, g1 = (317 + 250.3) / 2.9;
  EXPECT_NEAR((317 - middle.pan_x) / middle.zoom, (g0 + g1) / 2, 1e-9);
  EXPECT_TRUE(step_zoom_animation(animation, 0.016));
}

TEST(ViewCurves, table) {
  struct Case {
    double (*curve)(double);
    double x, expected;
  };
  const Case cases[] = {
      {panel_appear_progress, -1, 0},
      {panel_appear_progress, 0.08, 0.875},
      {panel_appear_progress, 0.5, 1},
      {offset_fade, -1, 0},
      {offset_fade, -0.25, 0.55},
      {offset_fade, 0, 1},
      {offset_fade, 1, 0.55},
      {offset_fade, 1.25, 0.2},
      {offset_fade, 3, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve(c.x), c.expected, 1e-12) << c.x;
}

InspectorKey key_of(std::uint64_t n) {
  return InspectorKey{core::SlideId{core::Ulid{1, 1}}, {core::ElementId{core::Ulid{2, n}}}};
}

TEST(InspectorPanel, placement_table) {
  const core::Rect area{0, 0, 1000, 600};
  struct Case {
    std::string name;
    InspectorLayout layout;
    core::Rect expected;
  };
  const Case cases[] = {
      {"right of the selection, centred on it",
       {core::Rect{100, 100, 200, 100}, std::nullopt, area},
       {318, 100, 296, 100}},
      {"no room on the right: left of it", {core::Rect{700, 250, 200, 100}, std::nullopt, area}, {386, 250, 296, 100}},
      {"no room on either side: the right edge", {core::Rect{200, 0, 600, 20}, std::nullopt, area}, {704, 0, 296, 100}},
      {"the limited band is tried first", {core::Rect{400, 100, 100, 100}, 700.0, area}, {86, 100, 296, 100}},
      {"the full area when the band has no room", {core::Rect{300, 100, 200, 100}, 600.0, area}, {518, 100, 296, 100}},
      {"no anchor: bottom right of the usable width", {std::nullopt, 700.0, area}, {404, 500, 296, 100}},
      {"halves round away from zero", {core::Rect{100.25, 100.5, 200, 100}, std::nullopt, area}, {318, 101, 296, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(place_inspector_panel(c.layout, 100, 1), c.expected);
  }
}

TEST(InspectorPanel, dragging_dead_zone_and_dropped_position) {
  const InspectorLayout layout{core::Rect{100, 100, 200, 100}, std::nullopt, {0, 0, 1000, 600}};
  InspectorPlacement state;
  EXPECT_FALSE(begin_inspector_drag(state, 10, 10));  // nothing placed yet
  EXPECT_EQ(update_inspector_placement(state, key_of(1), layout, 100, 2).rect, (core::Rect{336, 100, 592, 100}));
  ASSERT_TRUE(begin_inspector_drag(state, 200, 200));
  EXPECT_FALSE(drag_inspector_to(state, 200, 200 + 4));  // 2 logical pixels
  EXPECT_FALSE(drag_inspector_to(state, std::nan(""), 0));
  EXPECT_TRUE(drag_inspector_to(state, 200 + 8, 200));  // 4 logical pixels
  EXPECT_EQ(state.custom, (core::Point{172, 50}));
  EXPECT_FALSE(drag_inspector_to(state, 200 + 8, 200));  // unchanged
  EXPECT_TRUE(drag_inspector_to(state, 5000, -5000));    // held inside the area
  EXPECT_EQ(state.custom, (core::Point{(1000 - 592) / 2.0, 0}));
  InspectorUpdate same = update_inspector_placement(state, key_of(1), layout, 100, 2);
  EXPECT_EQ(same.rect, (core::Rect{408, 0, 592, 100}));
  EXPECT_FALSE(same.dropped_custom);
  InspectorUpdate other = update_inspector_placement(state, key_of(2), layout, 100, 2);
  EXPECT_TRUE(other.dropped_custom);
  EXPECT_EQ(other.rect, (core::Rect{336, 100, 592, 100}));
  EXPECT_FALSE(state.custom);
  reset_inspector_placement(state);
  EXPECT_FALSE(state.placed);
  EXPECT_FALSE(begin_inspector_drag(state, 0, 0));
}

}  // namespace
}  // namespace lumivale::editor
