#include "lumivale/editor/selection/selection.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::free_slide;
using testing::icon;

const core::Color red{255, 0, 0, 255};
const core::Color half_red{255, 0, 0, 128};
const core::Color blue{0, 0, 255, 255};

core::Element shape(std::uint64_t n, std::optional<core::Color> fill, std::optional<core::Color> stroke = {}) {
  core::Element element = icon(n);
  core::ShapeElement kind{.shape = core::ShapeKind::of(core::ShapeKind::Known::Rectangle), .fill = fill};
  if (stroke) kind.stroke = core::Stroke{*stroke, 2.0};
  element.kind = kind;
  return element;
}

core::Element text(std::uint64_t n, core::Color color) {
  core::Element element = icon(n);
  element.kind = core::TextElement{.content = "a", .color = color};
  return element;
}

// Slide 1 holds the given elements, slide 2 a red shape 9 and a text 10.
EditorState selecting(std::vector<core::Element> elements, std::vector<std::uint64_t> selected) {
  EditorState state = open_editor(
      testing::deck_of({free_slide(1, std::move(elements)), free_slide(2, {shape(9, red), text(10, red)})}), {});
  for (auto n : selected) state.selected_ids.push_back(element_id(n));
  return state;
}

TEST(SelectionQueries, kinds_and_common_colours) {
  constexpr auto differs = ColorAgreement::Differs, common = ColorAgreement::Common;
  struct Case {
    const char* name;
    std::vector<core::Element> elements;
    std::vector<std::uint64_t> selected;
    std::size_t shapes, texts;  // 0: none
    CommonColor fill, text_color, stroke;
  };
  const Case cases[] = {
      {"two shapes of one fill and stroke",
       {shape(1, red, blue), shape(2, red, blue)},
       {2, 1},
       2,
       0,
       {common, red},
       {},
       {common, blue}},
      {"mixed kinds", {shape(1, red), shape(2, red), text(3, red)}, {1, 2, 3}, 0, 0, {}, {}, {}},
      {"alpha alone differs", {shape(1, red), shape(2, half_red)}, {1, 2}, 2, 0, {differs, {}}, {}, {differs, {}}},
      {"a first shape without fill",
       {shape(1, std::nullopt), shape(2, red)},
       {1, 2},
       2,
       0,
       {differs, {}},
       {},
       {differs, {}}},
      {"one stroked shape", {shape(1, red, blue)}, {1}, 1, 0, {common, red}, {}, {common, blue}},
      {"texts of two colours", {text(1, red), text(2, blue)}, {1, 2}, 0, 2, {}, {differs, {}}, {}},
      {"texts of one colour", {text(1, blue), text(2, blue)}, {1, 2}, 0, 2, {}, {common, blue}, {}},
      {"only ids of another slide", {shape(1, red)}, {9, 10}, 0, 0, {}, {}, {}},
      {"nothing selected", {shape(1, red)}, {}, 0, 0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EditorState state = selecting(c.elements, c.selected);
    const auto shapes = selected_shape_elements(state);
    const auto texts = selected_text_elements(state);
    EXPECT_EQ(shapes ? shapes->size() : 0, c.shapes);
    EXPECT_EQ(texts ? texts->size() : 0, c.texts);
    EXPECT_EQ(common_fill_color(state).state, c.fill.state);
    if (c.fill.state == common) {
      EXPECT_EQ(common_fill_color(state).color, c.fill.color);
    }
    EXPECT_EQ(common_text_color(state).state, c.text_color.state);
    if (c.text_color.state == common) {
      EXPECT_EQ(common_text_color(state).color, c.text_color.color);
    }
    EXPECT_EQ(common_stroke_color(state).state, c.stroke.state);
    if (c.stroke.state == common) {
      EXPECT_EQ(common_stroke_color(state).color, c.stroke.color);
    }
  }
}

TEST(SelectionQueries, kind_selection_is_in_slide_order) {
  const EditorState state = selecting({shape(1, red), icon(2), shape(3, blue)}, {3, 1});
  const auto shapes = selected_shape_elements(state);
  ASSERT_TRUE(shapes);
  ASSERT_EQ(shapes->size(), 2u);
  EXPECT_EQ((*shapes)[0].first, element_id(1));
  EXPECT_EQ((*shapes)[1].first, element_id(3));
  EXPECT_EQ((*shapes)[1].second->fill, blue);
}

TEST(SelectionQueries, selected_element_and_bounds) {
  core::Element turned = icon(2);
  turned.transform = {100, 100, 100, 20, 90};  // stands upright: 140..160 × 60..160
  struct Case {
    const char* name;
    std::vector<std::uint64_t> selected;
    std::optional<std::uint64_t> element;
    std::optional<core::Rect> bounds;
  };
  const Case cases[] = {
      {"one element", {2}, 2, core::Rect{140, 60, 20, 100}},
      {"two elements, rotated frame included", {1, 2}, std::nullopt, core::Rect{10, 20, 150, 140}},
      {"an id of another slide", {9}, std::nullopt, std::nullopt},
      {"one here and one elsewhere", {1, 9}, std::nullopt, core::Rect{10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EditorState state = selecting({icon(1), turned}, c.selected);
    const core::Element* one = selected_element(state);
    EXPECT_EQ(one ? std::optional(one->id) : std::nullopt,
              c.element ? std::optional(element_id(*c.element)) : std::nullopt);
    const auto bounds = selected_elements_bounds(state);
    ASSERT_EQ(bounds.has_value(), c.bounds.has_value());
    if (!bounds) continue;
    EXPECT_NEAR(bounds->x, c.bounds->x, 1e-9);
    EXPECT_NEAR(bounds->y, c.bounds->y, 1e-9);
    EXPECT_NEAR(bounds->w, c.bounds->w, 1e-9);
    EXPECT_NEAR(bounds->h, c.bounds->h, 1e-9);
  }
}

TEST(SelectionQueries, template_name_and_override_counts) {
  const auto keep_title = core::Override(core::new_prop_override("title", "color", json::Value(nullptr)));
  const auto drop_subtitle = core::Override(core::DeleteOverride{"subtitle"});
  const auto move_title = core::Override(core::new_prop_override("title", "opacity", json::Value(0.5)));
  core::Deck deck = testing::deck_with_cover();
  deck.slides[0] = testing::cover_slide(deck, 1, {keep_title, drop_subtitle, move_title});
  deck.slides.push_back(free_slide(2, {icon(3)}));
  EditorState state = open_editor(std::move(deck), {});

  EXPECT_EQ(current_slide_template_name(state), "Cover");
  EXPECT_EQ(element_override_count(state, testing::keyed(state.deck.slides[0], "title")->id), 2u);
  EXPECT_EQ(element_override_count(state, element_id(90)), 0u) << "a free element on a slide with overrides";
  state.current_slide = 1;
  EXPECT_FALSE(current_slide_template_name(state));
  EXPECT_EQ(element_override_count(state, element_id(3)), 0u);
}

TEST(DefaultTextBox, size_and_place) {
  core::Theme theme;
  theme.fonts.body = "Inter";
  theme.colors.text = blue;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double slide_w, slide_h, minimum;
    core::Transform expected;
  };
  const Case cases[] = {
      {"wide slide: 60 %", 1920, 1080, 0, {384, 517.6, 1152, 44.8, 0}},
      {"A4 portrait: at least 420", 595.28, 841.89, 100, {87.64, 370.945, 420, 100, 0}},
      {"narrow slide: the slide's width", 400, 300, nan, {0, 127.6, 400, 44.8, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::Element box = default_text_box(theme, c.slide_w, c.slide_h, "Bonjour", c.minimum);
    EXPECT_NEAR(box.transform.x, c.expected.x, 1e-9);
    EXPECT_NEAR(box.transform.y, c.expected.y, 1e-9);
    EXPECT_NEAR(box.transform.w, c.expected.w, 1e-9);
    EXPECT_NEAR(box.transform.h, c.expected.h, 1e-9);
    EXPECT_EQ(box.transform.rotation, 0.0);
    const auto* kind = box.kind.as<core::TextElement>();
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->content, "Bonjour");
  }

  const core::Element element = default_text_element(theme, 1920, 1080);
  const core::Element other = default_text_element(theme, 1920, 1080);
  EXPECT_NE(element.id, other.id);
  EXPECT_NEAR(element.transform.x, 750, 1e-9);
  EXPECT_NEAR(element.transform.y, 517.6, 1e-9);
  EXPECT_EQ(element.transform.w, 420);
  EXPECT_EQ(element.opacity, 1.0f);
  EXPECT_FALSE(element.locked || element.template_key || element.group || element.clip);
  const auto* kind = element.kind.as<core::TextElement>();
  ASSERT_TRUE(kind);
  EXPECT_EQ(kind->content, "Texte");
  EXPECT_EQ(kind->font_family, "Inter");
  EXPECT_EQ(kind->font_size, 32.0f);
  EXPECT_EQ(kind->color, blue);
}

}  // namespace
}  // namespace lumivale::editor
