#include "lumivale/editor/shapes/shapes.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../net/relayed_peer.hpp"
#include "../session/editor_support.hpp"
#include "lumivale/editor/commit/override_values.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::free_slide;
using testing::icon;
using testing::RelayedPeer;

const core::Color red{255, 0, 0, 255};
const core::Color green{0, 255, 0, 255};
const core::Color blue{0, 0, 255, 255};

core::Element shape(std::uint64_t n, core::ShapeKind::Known kind, core::Transform frame,
                    std::optional<core::Color> fill = red) {
  core::Element element = icon(n);
  element.transform = frame;
  element.kind = core::ShapeElement{.shape = core::ShapeKind::of(kind), .fill = fill};
  return element;
}

core::Element rect(std::uint64_t n, core::Transform frame, std::optional<core::Color> fill = red) {
  return shape(n, core::ShapeKind::Known::Rectangle, frame, fill);
}

core::Element text(std::uint64_t n, core::Color color) {
  core::Element element = icon(n);
  element.kind = core::TextElement{.content = "a", .color = color};
  return element;
}

EditorState selecting(std::vector<core::Element> elements, std::vector<std::uint64_t> selected) {
  EditorState state = open_editor(testing::deck_of({free_slide(1, std::move(elements))}), {});
  for (auto n : selected) state.selected_ids.push_back(element_id(n));
  return state;
}

std::vector<core::ElementId> ids(const core::Slide& slide) {
  std::vector<core::ElementId> out;
  for (const auto& element : slide.elements) out.push_back(element.id);
  return out;
}

TEST(CombineShapes, result_takes_the_back_shapes_place_and_style) {
  using Op = core::PathBooleanOp;
  struct Case {
    const char* name;
    std::vector<core::Element> elements;  // between icons 1 (back) and 2 (front)
    std::vector<std::uint64_t> selected;
    Op op;
    core::Transform frame;
  };
  const Case cases[] = {
      {"union of two overlapping rectangles",
       {rect(10, {100, 100, 200, 100}, blue), rect(11, {200, 150, 200, 100})},
       {11, 10},
       Op::Union,
       {100, 100, 300, 150, 0}},
      {"intersection",
       {rect(10, {100, 100, 200, 100}, blue), rect(11, {200, 150, 200, 100})},
       {10, 11},
       Op::Intersection,
       {200, 150, 100, 50, 0}},
      {"difference of three: both front shapes cut the back one",
       {rect(10, {100, 100, 300, 100}, blue), rect(11, {50, 50, 100, 200}), rect(12, {350, 50, 100, 200})},
       {12, 10, 11},
       Op::Difference,
       {150, 100, 200, 100, 0}},
      {"rotated inputs give an unrotated result",
       {rect(10, {100, 100, 100, 100, 45}, blue), rect(11, {150, 100, 100, 100, 45})},
       {10, 11},
       Op::Union,
       {79.289, 79.289, 191.421, 141.421, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<core::Element> elements{icon(1)};
    elements.insert(elements.end(), c.elements.begin(), c.elements.end());
    elements.push_back(icon(2));
    EditorState state = selecting(elements, c.selected);
    const core::ShapeElement back_style = *state.deck.slides[0].elements[1].kind.as<core::ShapeElement>();
    RelayedPeer peer(state);
    const HistoryDepth depth = history_depth(state);
    combine_selected_shapes(state, c.op);
    EXPECT_EQ(history_depth(state), depth + 1);
    peer.check();

    const core::Slide& slide = state.deck.slides[0];
    ASSERT_EQ(slide.elements.size(), 3u);
    EXPECT_EQ(ids(slide)[0], element_id(1));
    EXPECT_EQ(ids(slide)[2], element_id(2));
    const core::Element& made = slide.elements[1];
    EXPECT_EQ(state.selected_ids, std::vector{made.id});
    EXPECT_NEAR(made.transform.x, c.frame.x, 0.15);
    EXPECT_NEAR(made.transform.y, c.frame.y, 0.15);
    EXPECT_NEAR(made.transform.w, c.frame.w, 0.3);
    EXPECT_NEAR(made.transform.h, c.frame.h, 0.3);
    EXPECT_EQ(made.transform.rotation, 0.0);
    const auto* kind = made.kind.as<core::ShapeElement>();
    ASSERT_TRUE(kind);
    EXPECT_TRUE(kind->shape.is(core::ShapeKind::Known::Path));
    ASSERT_TRUE(kind->path);
    EXPECT_FALSE(kind->path->commands.empty());
    EXPECT_EQ(kind->fill, back_style.fill);
    EXPECT_EQ(kind->stroke, back_style.stroke);
  }
}

TEST(CombineShapes, refused_selections_commit_nothing) {
  core::Element bound = rect(11, {150, 100, 100, 100});
  bound.template_key = "title";
  core::Element line = shape(11, core::ShapeKind::Known::Line, {150, 100, 100, 0});
  struct Case {
    const char* name;
    std::vector<core::Element> elements;
    std::vector<std::uint64_t> selected;
    core::PathBooleanOp op;
  };
  const Case cases[] = {
      {"disjoint intersection",
       {rect(10, {0, 0, 100, 100}), rect(11, {500, 500, 100, 100})},
       {10, 11},
       core::PathBooleanOp::Intersection},
      {"a text element", {rect(10, {100, 100, 100, 100}), text(11, red)}, {10, 11}, core::PathBooleanOp::Union},
      {"a line", {rect(10, {100, 100, 100, 100}), line}, {10, 11}, core::PathBooleanOp::Union},
      {"a template shape", {rect(10, {100, 100, 100, 100}), bound}, {10, 11}, core::PathBooleanOp::Union},
      {"one shape", {rect(10, {100, 100, 100, 100}), rect(11, {150, 100, 100, 100})}, {10}, core::PathBooleanOp::Union},
      {"one on the slide, one elsewhere", {rect(10, {100, 100, 100, 100})}, {10, 99}, core::PathBooleanOp::Union},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = selecting(c.elements, c.selected);
    const auto selection = state.selected_ids;
    combine_selected_shapes(state, c.op);
    EXPECT_EQ(history_depth(state), 0u);
    EXPECT_EQ(state.selected_ids, selection);
  }
}

TEST(MaskWithShape, front_shape_becomes_the_clip_of_the_element_behind) {
  core::Element image = icon(10);
  image.transform = {100, 100, 400, 200, 0};
  image.kind = core::ImageElement{.asset = "assets/a.png"};
  const core::Element ellipse = shape(11, core::ShapeKind::Known::Ellipse, {200, 100, 200, 200});
  EditorState state = selecting({image, ellipse, icon(1)}, {11, 10});
  RelayedPeer peer(state);
  mask_with_shape(state);
  EXPECT_EQ(history_depth(state), 1u);
  peer.check();
  const core::Slide& slide = state.deck.slides[0];
  EXPECT_EQ(ids(slide), (std::vector{element_id(10), element_id(1)}));
  EXPECT_EQ(state.selected_ids, std::vector{element_id(10)});
  ASSERT_TRUE(slide.elements[0].clip);
  const auto& clip = slide.elements[0].clip->commands;
  ASSERT_EQ(clip.size(), 6u);
  // The ellipse's outline starts on its right-hand edge, halfway down: x 400, y 200 on the slide.
  const auto expected = core::reframe_path(*core::shape_outline(*ellipse.kind.as<core::ShapeElement>()),
                                           ellipse.transform, image.transform);
  EXPECT_EQ(clip, expected);
}

TEST(MaskWithShape, refused_selections_commit_nothing) {
  core::Element image = icon(10);
  image.kind = core::ImageElement{.asset = "assets/a.png"};
  const core::Element ellipse = shape(11, core::ShapeKind::Known::Ellipse, {200, 100, 200, 200});
  core::Element bound_image = image;
  bound_image.template_key = "picture";
  struct Case {
    const char* name;
    std::vector<core::Element> elements;
    std::vector<std::uint64_t> selected;
  };
  const Case cases[] = {
      {"the image in front", {ellipse, image}, {10, 11}},
      {"three selected", {image, ellipse, rect(12, {0, 0, 10, 10})}, {10, 11, 12}},
      {"a template element behind", {bound_image, ellipse}, {10, 11}},
      {"a line in front", {image, shape(11, core::ShapeKind::Known::Line, {0, 0, 10, 0})}, {10, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = selecting(c.elements, c.selected);
    mask_with_shape(state);
    EXPECT_EQ(history_depth(state), 0u);
    EXPECT_EQ(state.deck.slides[0].elements.size(), c.elements.size());
  }
}

TEST(CycleColor, every_changed_element_in_one_step) {
  const core::Color white{255, 255, 255, 255}, grey{128, 128, 128, 255};
  core::Element chart = icon(16);
  chart.kind = core::ChartElement{};
  core::Element accent_icon = icon(14);
  accent_icon.kind = core::IconElement{.name = "star", .color = red};
  struct Row {
    const char* name;
    core::Element element;
    std::optional<core::Color> after;  // none: unchanged
  };
  // Background and text are both white: the background row comes first.
  const Row rows[] = {
      {"text in the background colour goes to surface, not accent", text(10, white), grey},
      {"a shape in surface goes to text", rect(11, {0, 0, 10, 10}, grey), white},
      {"a shape without fill goes to accent", rect(12, {0, 0, 10, 10}, std::nullopt), red},
      {"an off-palette text goes to accent", text(13, blue), red},
      {"an icon in accent goes to background", accent_icon, white},
      {"a chart is skipped", chart, std::nullopt},
  };
  std::vector<core::Element> elements;
  for (const Row& row : rows) elements.push_back(row.element);
  EditorState state = selecting(elements, {16, 13, 12, 11, 10, 14});
  state.deck.theme.colors = {.background = white, .surface = grey, .text = white, .accent = red};
  RelayedPeer peer(state);
  cycle_selection_color(state);
  EXPECT_EQ(history_depth(state), 1u);
  peer.check();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    const core::Element& element = state.deck.slides[0].elements[i];
    if (!rows[i].after) {
      EXPECT_EQ(element.kind, rows[i].element.kind);
    } else if (const auto* t = element.kind.as<core::TextElement>()) {
      EXPECT_EQ(t->color, *rows[i].after);
    } else if (const auto* s = element.kind.as<core::ShapeElement>()) {
      EXPECT_EQ(s->fill, rows[i].after);
    } else {
      EXPECT_EQ(element.kind.as<core::IconElement>()->color, *rows[i].after);
    }
  }
  EXPECT_EQ(state.selected_ids.size(), 6u) << "the selection stays";
}

TEST(CycleColor, template_element_gets_a_colour_override_in_the_same_step) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const core::ElementId title = testing::keyed(state.deck.slides[0], "title")->id;
  state.deck.theme.colors.accent = red;
  state.selected_ids = {title, element_id(90)};
  RelayedPeer peer(state);
  cycle_selection_color(state);
  EXPECT_EQ(history_depth(state), 1u);
  peer.check();
  const auto& overrides = state.deck.slides[0].template_binding->binding()->overrides;
  ASSERT_EQ(overrides.size(), 1u);
  const auto& color = std::get<core::PropOverride>(overrides[0]);
  EXPECT_EQ(color.key, "title");
  EXPECT_EQ(color.prop, "color");
  EXPECT_EQ(color.value, color_to_json_value_or_null(red)) << "the title shows the theme's text colour";
}

}  // namespace
}  // namespace lumivale::editor
