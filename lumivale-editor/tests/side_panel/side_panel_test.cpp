#include "lumivale/editor/side_panel/side_panel.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../linked/linked_support.hpp"
#include "bound_support.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::slide_id;

core::Element text_element(std::uint64_t n, std::optional<std::string> key = std::nullopt,
                           core::Color color = {0, 0, 0, 255}) {
  core::Element element = testing::icon(n);
  core::TextElement text;
  text.color = color;
  element.kind = text;
  element.template_key = std::move(key);
  return element;
}

core::Element shape_element(std::uint64_t n, std::optional<core::Color> fill,
                            std::optional<core::Stroke> stroke = std::nullopt) {
  core::Element element = testing::icon(n);
  element.kind = core::ShapeElement{.fill = fill, .stroke = stroke};
  return element;
}

std::string prefix_of(std::size_t slide) {
  return "[lumivale-target slide=" + std::to_string(slide + 1) +
         " slide_id=" + ulid::to_text(slide_id(slide + 1).value);
}

TEST(AssistantTarget, marker_names_the_slide_and_the_selection) {
  const std::string long_key(129, 'k');
  struct Case {
    const char* name;
    std::vector<std::uint64_t> selected;
    std::optional<std::string> key;
    std::string tail;
  };
  const std::string element = " element_id=" + ulid::to_text(element_id(1).value) + " kind=text";
  const std::vector<Case> cases = {
      {"nothing selected", {}, std::nullopt, "]"},
      {"two selected", {1, 2}, std::nullopt, " selected=2]"},
      {"one id of another slide", {9}, std::nullopt, "]"},
      {"a free element", {1}, std::nullopt, element + "]"},
      {"a list field", {1}, "body.items[2]", element + " slot=body.items[2]]"},
      {"non-ASCII letters", {1}, "titre_été", element + " slot=titre_été]"},
      {"an empty last part", {1}, "body.", element + "]"},
      {"an index that is no number", {1}, "a[x]", element + "]"},
      {"a key over 128 bytes", {1}, long_key, element + "]"},
      {"a key of 128 bytes", {1}, long_key.substr(1), element + " slot=" + long_key.substr(1) + "]"},
      {"a space", {1}, "a b", element + "]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state =
        open_editor(testing::deck_of({testing::free_slide(1), testing::free_slide(2),
                                      testing::free_slide(3, {text_element(1, c.key), text_element(2)})}),
                    {});
    state.current_slide = 2;
    for (auto n : c.selected) state.selected_ids.push_back(element_id(n));
    const SelectionContext context = selection_template_slot(state);
    EXPECT_EQ(assistant_target_marker(context), prefix_of(2) + c.tail);
  }
  EditorState state = open_editor(testing::deck_of({testing::free_slide(1)}), {});
  EXPECT_EQ(assistant_message_with_target(selection_template_slot(state), "Plus court"),
            prefix_of(0) + "]\n\nPlus court");
}

TEST(AssistantTarget, key_is_slot_for_text_slots_of_the_bound_template) {
  const std::pair<const char*, bool> cases[] = {{"title", true}, {"note", false}, {"cards[0].caption", false}};
  for (const auto& [key, slot] : cases) {
    SCOPED_TRACE(key);
    EditorState state = open_editor(testing::story_deck(), {});
    state.selected_ids = {testing::keyed(state.deck.slides[0], key)->id};
    const auto context = selection_template_slot(state);
    ASSERT_TRUE(context.element);
    EXPECT_EQ(context.element->key_is_slot, slot);
  }
}

TEST(InspectorPage, by_kind_and_count) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> selected;
    InspectorPage page;
  };
  // 1, 2 texts; 3, 4 shapes of different fills; 5 a table; 6 an unknown kind.
  core::Element table = testing::icon(5);
  table.kind = core::TableElement{};
  core::Element unknown = testing::icon(6);
  unknown.kind = core::UnknownElementKind{};
  const core::Deck deck = testing::deck_of(
      {testing::free_slide(1, {text_element(1), text_element(2), shape_element(3, core::Color{1, 1, 1, 255}),
                               shape_element(4, std::nullopt), table, unknown})});
  const Case cases[] = {
      {"a text and a shape", {1, 3}, InspectorPage::Mixed},
      {"two shapes", {3, 4}, InspectorPage::Shapes},
      {"two texts", {2, 1}, InspectorPage::Texts},
      {"a table", {5}, InspectorPage::Table},
      {"nothing", {}, InspectorPage::Slide},
      {"an id of another slide", {9}, InspectorPage::Slide},
      {"an unknown kind", {6}, InspectorPage::Other},
      {"a shape", {4}, InspectorPage::Shape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(deck, {});
    for (auto n : c.selected) state.selected_ids.push_back(element_id(n));
    EXPECT_EQ(inspector_selection_page(state), c.page);
  }
}

TEST(InspectorRoles, keys_and_hints) {
  const std::pair<const char*, SlotRole> keys[] = {
      {"hero_title", SlotRole::Title},
      {"kpi2", SlotRole::Value},
      {"col-3", SlotRole::None},
      {"items[2].titre", SlotRole::Title},
      {"Titre", SlotRole::Title},
      {"TITLE_2", SlotRole::Title},
      {"2024", SlotRole::None},
      {"sous-titre", SlotRole::Subtitle},
      {"", SlotRole::None},
  };
  for (const auto& [key, role] : keys) EXPECT_EQ(template_key_role(key), role) << key;

  const std::tuple<const char*, InspectorPage, SlotRole> hints[] = {
      {"logo", InspectorPage::Image, SlotRole::None},  // repeats the page's kind
      {"brand-logo", InspectorPage::Text, SlotRole::Image},
      {"hero_title", InspectorPage::Text, SlotRole::Title},
  };
  for (const auto& [key, page, role] : hints) {
    EditorState state = testing::inspect_editor(key);
    EXPECT_EQ(inspector_selection_page(state), page) << key;
    EXPECT_EQ(slot_role_hint(state, page), role) << key;
  }
  EditorState free = open_editor(testing::deck_of({testing::free_slide(1, {text_element(1, "title")})}), {});
  free.selected_ids = {element_id(1)};
  EXPECT_EQ(slot_role_hint(free, InspectorPage::Text), SlotRole::None);  // not a template element
}

TEST(InspectorColors, mixed_selections) {
  const core::Color red{255, 0, 0, 255};
  const core::Stroke thin{red, 1};
  struct Case {
    const char* name;
    std::vector<core::Element> elements;
    ColorChannel which;
    bool mixed;
  };
  const std::vector<Case> cases = {
      {"three without fill and one with",
       {shape_element(1, {}), shape_element(2, {}), shape_element(3, {}), shape_element(4, red)},
       ColorChannel::Fill,
       true},
      {"no stroke at all",
       {shape_element(1, {}), shape_element(2, {}), shape_element(3, {})},
       ColorChannel::Stroke,
       false},
      {"one stroked shape takes part",
       {shape_element(1, {}, thin), shape_element(2, red)},
       ColorChannel::Stroke,
       false},
      {"strokes of two colours",
       {shape_element(1, {}, thin), shape_element(2, {}, core::Stroke{core::Color{0, 0, 0, 255}, 1})},
       ColorChannel::Stroke,
       true},
      {"texts of one colour, a shape aside",
       {text_element(1), text_element(2), shape_element(3, red)},
       ColorChannel::Text,
       false},
      {"texts of two colours", {text_element(1), text_element(2, std::nullopt, red)}, ColorChannel::Text, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(testing::deck_of({testing::free_slide(1, c.elements)}), {});
    for (const auto& element : c.elements) state.selected_ids.push_back(element.id);
    EXPECT_EQ(selection_colors_mixed(state, c.which), c.mixed);
  }
}

TEST(InspectorColors, theme_swatches) {
  core::ThemeColors colors;
  colors.text = {1, 1, 1, 255};
  colors.accent = {2, 2, 2, 255};
  colors.background = {3, 3, 3, 255};
  colors.surface = {4, 4, 4, 255};
  colors.extra = {{"brand", {5, 5, 5, 255}}, {"again", {3, 3, 3, 255}}};
  EXPECT_EQ(theme_swatch_colors(colors, 2), (std::vector<core::Color>{colors.text, colors.accent}));
  EXPECT_EQ(theme_swatch_colors(colors, 10),
            (std::vector<core::Color>{colors.text, colors.accent, colors.background, colors.surface, {5, 5, 5, 255}}));
  colors.accent = colors.text;
  EXPECT_EQ(theme_swatch_colors(colors, 10),
            (std::vector<core::Color>{colors.text, colors.background, colors.surface, {5, 5, 5, 255}}));
}

TEST(InspectorQueries, template_controls_opacity_and_order) {
  EditorState bound = testing::inspect_editor("hero_title");
  EXPECT_TRUE(current_slide_template_found(bound));
  EXPECT_TRUE(template_controls_available(bound, InspectorPage::Slide));
  EXPECT_TRUE(template_controls_available(bound, InspectorPage::Text));
  const core::Element title = *testing::keyed(bound.deck.slides[0], "hero_title");
  EXPECT_TRUE(opacity_editable(bound, title));
  bound.selected_ids = {element_id(90)};  // the free icon on top
  EXPECT_FALSE(template_controls_available(bound, InspectorPage::Icon));
  EXPECT_TRUE(opacity_editable(bound, *testing::find(bound.deck.slides[0], element_id(90))));

  EditorState free = open_editor(testing::deck_of({testing::free_slide(1, {text_element(2), text_element(1)})}), {});
  EXPECT_FALSE(current_slide_template_found(free));
  EXPECT_FALSE(template_controls_available(free, InspectorPage::Slide));
  free.selected_ids = {element_id(2), element_id(1), element_id(2), element_id(7)};
  EXPECT_EQ(selected_count_on_slide(free), 2u);
  const auto [slide, ids] = selected_elements_in_order(free);
  EXPECT_EQ(slide, slide_id(1));
  EXPECT_EQ(ids, (std::vector<core::ElementId>{element_id(1), element_id(2)}));
}

}  // namespace
}  // namespace lumivale::editor
