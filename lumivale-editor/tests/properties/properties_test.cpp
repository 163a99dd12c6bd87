#include "lumivale/editor/properties/properties.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../side_panel/bound_support.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;

constexpr core::Color blue{0, 0, 255, 255};

core::Element with_kind(std::uint64_t n, core::KnownElementKind kind) {
  core::Element element = testing::icon(n);
  element.kind = std::move(kind);
  return element;
}

core::ShapeElement shape_of(core::ShapeKind::Known kind, std::optional<core::Stroke> stroke = std::nullopt) {
  core::ShapeElement shape;
  shape.shape = core::ShapeKind::of(kind);
  shape.fill = core::Color{255, 0, 0, 255};
  shape.stroke = stroke;
  return shape;
}

// 1 a text of size 32, 2 an unstroked rectangle, 3 a rectangle stroked blue at
// 4, 4 an image without radius, 5 a line, 6 an icon.
EditorState element_editor() {
  core::TextElement text;
  text.content = "Hi";
  text.font_size = 32;
  core::Deck deck = testing::deck_of(
      {testing::free_slide(1, {with_kind(1, text), with_kind(2, shape_of(core::ShapeKind::Known::Rectangle)),
                               with_kind(3, shape_of(core::ShapeKind::Known::Rectangle, core::Stroke{blue, 4})),
                               with_kind(4, core::ImageElement{.asset = "assets/a.png"}),
                               with_kind(5, shape_of(core::ShapeKind::Known::Line)), testing::icon(6)})});
  deck.theme = core::default_theme();
  return open_editor(std::move(deck), {});
}

template <class K>
const K& kind_of(const EditorState& state, std::uint64_t n) {
  return *testing::find(state.deck.slides[0], element_id(n))->kind.as<K>();
}

TEST(PropertySetters, clamps_and_unchanged_values) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const core::Marker arrow{core::MarkerKind::of(core::MarkerKind::Known::Arrow), 1.0};
  const auto marker_scaled = [&](double scale) { return core::Marker{arrow.kind, scale}; };
  using Shape = core::ShapeElement;
  struct Case {
    const char* name;
    std::uint64_t selected;
    std::function<void(EditorState&)> set;
    std::function<bool(const EditorState&)> holds;
    bool committed;
  };
  const std::vector<Case> cases = {
      {"font size 3", 1, [](auto& s) { set_text_font_size(s, 3); },
       [](const auto& s) { return kind_of<core::TextElement>(s, 1).font_size == 6; }, true},
      {"font size 1000", 1, [](auto& s) { set_text_font_size(s, 1000); },
       [](const auto& s) { return kind_of<core::TextElement>(s, 1).font_size == 400; }, true},
      {"font size as it is", 1, [](auto& s) { set_text_font_size(s, 32); },
       [](const auto& s) { return kind_of<core::TextElement>(s, 1).font_size == 32; }, false},
      {"font size on a shape", 2, [](auto& s) { set_text_font_size(s, 20); }, [](const auto&) { return true; }, false},
      {"justified", 1, [](auto& s) { set_text_align(s, 3); },
       [](const auto& s) {
         const auto& t = kind_of<core::TextElement>(s, 1);
         return t.align == core::TextAlign::Left && t.justify;
       },
       true},
      {"stroke -5 on an unstroked shape", 2, [](auto& s) { set_stroke_width(s, -5); },
       [](const auto& s) { return !kind_of<Shape>(s, 2).stroke; }, false},
      {"stroke 0 removes it", 3, [](auto& s) { set_stroke_width(s, 0); },
       [](const auto& s) { return !kind_of<Shape>(s, 3).stroke; }, true},
      {"stroke 50", 3, [](auto& s) { set_stroke_width(s, 50); },
       [](const auto& s) {
         return kind_of<Shape>(s, 3).stroke == core::Stroke{blue, 40};
       },
       true},
      {"a new stroke in the theme's text colour", 2, [](auto& s) { set_stroke_width(s, 5); },
       [](const auto& s) {
         return kind_of<Shape>(s, 2).stroke == core::Stroke{core::default_theme().colors.text, 5};
       },
       true},
      {"corner radius 500", 2, [](auto& s) { set_corner_radius(s, 500); },
       [](const auto& s) { return kind_of<Shape>(s, 2).corner_radius == 400; }, true},
      {"corner radius 0 on an image without one", 4, [](auto& s) { set_corner_radius(s, 0); },
       [](const auto& s) { return !kind_of<core::ImageElement>(s, 4).corner_radius; }, false},
      {"corner radius 12 on an image", 4, [](auto& s) { set_corner_radius(s, 12); },
       [](const auto& s) { return kind_of<core::ImageElement>(s, 4).corner_radius == 12.0; }, true},
      {"corner radius infinity", 2, [inf](auto& s) { set_corner_radius(s, inf); },
       [](const auto& s) { return kind_of<Shape>(s, 2).corner_radius == 0; }, false},
      {"marker scale 10", 5, [&](auto& s) { set_line_marker(s, LineEnd::End, marker_scaled(10)); },
       [&](const auto& s) { return kind_of<Shape>(s, 5).marker_end == marker_scaled(4); }, true},
      {"marker scale 0.1", 5, [&](auto& s) { set_line_marker(s, LineEnd::Start, marker_scaled(0.1)); },
       [&](const auto& s) { return kind_of<Shape>(s, 5).marker_start == marker_scaled(0.25); }, true},
      {"marker scale NaN", 5, [&](auto& s) { set_line_marker(s, LineEnd::End, marker_scaled(nan)); },
       [](const auto& s) { return !kind_of<Shape>(s, 5).marker_end; }, false},
      {"marker on a rectangle", 2, [&](auto& s) { set_line_marker(s, LineEnd::End, arrow); },
       [](const auto& s) { return !kind_of<Shape>(s, 2).marker_end; }, false},
      {"icon stroke 0", 6, [](auto& s) { set_icon_stroke_width(s, 0); },
       [](const auto& s) { return kind_of<core::IconElement>(s, 6).stroke_width == 0.5; }, true},
      {"image mask", 4, [](auto& s) { set_image_mask(s, true); },
       [](const auto& s) { return kind_of<core::ImageElement>(s, 4).mask == core::ImageMask::Circle; }, true},
      {"opaque shadow colour on a shape without shadow", 2,
       [](auto& s) {
         set_shadow_color(s, core::Color{10, 20, 30, 255});
       },
       [](const auto& s) {
         return kind_of<Shape>(s, 2).shadow == core::Shadow{core::Color{10, 20, 30, 64}, 24, 0, 8};
       },
       true},
      {"shadow colour with alpha 128", 2,
       [](auto& s) {
         set_shadow_color(s, core::Color{10, 20, 30, 128});
       },
       [](const auto& s) { return kind_of<Shape>(s, 2).shadow->color.a == 128; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = element_editor();
    state.selected_ids = {element_id(c.selected)};
    const HistoryDepth depth = history_depth(state);
    c.set(state);
    EXPECT_TRUE(c.holds(state));
    EXPECT_EQ(history_depth(state), depth + (c.committed ? 1 : 0));
    c.set(state);  // the value now stored, or one clamping to it
    EXPECT_EQ(history_depth(state), depth + (c.committed ? 1 : 0));
  }
}

TEST(PropertySetters, refused_while_busy_or_without_one_selected_element) {
  EditorState state = element_editor();
  const HistoryDepth depth = history_depth(state);
  state.selected_ids = {element_id(1), element_id(2)};
  set_text_font_size(state, 20);
  set_corner_radius(state, 20);
  state.selected_ids = {element_id(1)};
  state.pointer_interaction = pointer::AreaSelect{};
  set_text_font_size(state, 20);
  set_text_align(state, 1);
  EXPECT_EQ(history_depth(state), depth);
}

const core::PropOverride* override_for(const EditorState& state, std::string_view key, std::string_view prop) {
  for (const auto& entry : testing::overrides_of(state)) {
    const auto* found = std::get_if<core::PropOverride>(&entry);
    if (found && found->key == key && found->prop == prop) return found;
  }
  return nullptr;
}

TEST(PropertySetters, template_elements_get_overrides) {
  EditorState state = testing::inspect_editor("hero_title");
  const HistoryDepth depth = history_depth(state);
  set_text_align(state, 3);
  EXPECT_EQ(history_depth(state), depth + 1);
  ASSERT_EQ(testing::overrides_of(state).size(), 2u);
  ASSERT_TRUE(override_for(state, "hero_title", "align"));
  EXPECT_EQ(override_for(state, "hero_title", "align")->value, json::Value("left"));
  EXPECT_EQ(override_for(state, "hero_title", "justify")->value, json::Value(true));
  EXPECT_TRUE(testing::keyed(state.deck.slides[0], "hero_title")->kind.as<core::TextElement>()->justify);

  state.selected_ids = {testing::keyed(state.deck.slides[0], "panel")->id};
  set_stroke_width(state, 0);
  EXPECT_EQ(history_depth(state), depth + 2);
  ASSERT_TRUE(override_for(state, "panel", "stroke"));
  EXPECT_TRUE(override_for(state, "panel", "stroke")->value.is_null());
  EXPECT_FALSE(testing::keyed(state.deck.slides[0], "panel")->kind.as<core::ShapeElement>()->stroke);
}

TEST(ColorSetters, every_selected_element_of_one_kind) {
  const core::Color green{0, 200, 0, 255};
  struct Case {
    const char* name;
    std::vector<std::uint64_t> selected;
    std::function<void(EditorState&)> set;
    std::vector<std::uint64_t> changed;
  };
  const std::vector<Case> cases = {
      {"fill on two shapes", {2, 3}, [&](auto& s) { set_fill_color(s, green); }, {2, 3}},
      {"fill with a text selected", {1, 2}, [&](auto& s) { set_fill_color(s, green); }, {}},
      {"text colour with a shape selected", {1, 2}, [&](auto& s) { set_element_colors(s, green); }, {}},
      {"text colour", {1}, [&](auto& s) { set_element_colors(s, green); }, {1}},
      {"stroke colour: the one stroked blue already", {2, 3}, [&](auto& s) { set_stroke_color(s, blue); }, {2}},
      {"stroke colour all have", {3}, [&](auto& s) { set_stroke_color(s, blue); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = element_editor();
    for (auto n : c.selected) state.selected_ids.push_back(element_id(n));
    const core::Deck before = state.deck;
    const HistoryDepth depth = history_depth(state);
    c.set(state);
    EXPECT_EQ(history_depth(state), depth + (c.changed.empty() ? 0 : 1));
    for (std::uint64_t n = 1; n <= 6; ++n) {
      const bool changed = testing::find(state.deck.slides[0], element_id(n))->kind !=
                           testing::find(before.slides[0], element_id(n))->kind;
      EXPECT_EQ(changed, std::ranges::find(c.changed, n) != c.changed.end()) << n;
    }
  }
  // A new stroke is 2 wide; an old one keeps its width.
  EditorState state = element_editor();
  state.selected_ids = {element_id(2), element_id(3)};
  set_stroke_color(state, green);
  EXPECT_EQ(kind_of<core::ShapeElement>(state, 2).stroke, (core::Stroke{green, 2}));
  EXPECT_EQ(kind_of<core::ShapeElement>(state, 3).stroke, (core::Stroke{green, 4}));
}

TEST(ColorSetters, template_shape_fill_clears_its_gradient) {
  EditorState state = testing::inspect_editor("panel");
  const core::Color green{0, 200, 0, 255};
  set_fill_color(state, green);
  EXPECT_EQ(history_depth(state), 1u);
  ASSERT_EQ(testing::overrides_of(state).size(), 2u);
  EXPECT_EQ(override_for(state, "panel", "fill")->value, json::to_value(green));
  EXPECT_TRUE(override_for(state, "panel", "fill_gradient")->value.is_null());
  EXPECT_EQ(testing::keyed(state.deck.slides[0], "panel")->kind.as<core::ShapeElement>()->fill, green);
}

}  // namespace
}  // namespace lumivale::editor
