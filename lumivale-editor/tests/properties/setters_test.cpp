#include "lumivale/editor/properties/setters.hpp"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "../table/table_support.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/session.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::keyed;

constexpr core::Color red{255, 0, 0, 255};

core::Element text_box(std::uint64_t n, const char* content) {
  core::Element element = testing::icon(n);
  element.kind = core::TextElement{.content = content};
  return element;
}

const core::TemplateBinding& binding_of(const EditorState& state) {
  return *state.deck.slides[0].template_binding->binding();
}

void make_busy(EditorState& state) {
  state.text_edit = TextEditSession{.target_id = element_id(99), .editor = TextEditor(20.0f)};
}

TEST(OpacitySetter, free_element_comes_back_whole_at_its_place) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EditorState state = open_editor(
      testing::deck_of({testing::free_slide(1, {testing::icon(1), text_box(2, "Kept"), testing::icon(3)})}), {});
  state.selected_ids = {element_id(2)};
  const core::Element before = state.deck.slides[0].elements[1];
  for (float ignored : {1.5f, 1.0f, nan}) {
    set_selection_opacity(state, ignored);
    EXPECT_EQ(history_depth(state), 0u) << ignored;
  }
  set_selection_opacity(state, -0.2f);
  EXPECT_EQ(history_depth(state), 1u) << "one batch, one step";
  EXPECT_FALSE(state.pending_batch.has_value());
  core::Element expected = before;
  expected.opacity = 0.0f;
  EXPECT_EQ(state.deck.slides[0].elements[1], expected) << "same id, index, kind and text";
  undo(state);
  EXPECT_EQ(state.deck.slides[0].elements[1], before);

  state.selected_ids = {element_id(1), element_id(2)};
  set_selection_opacity(state, 0.5f);
  state.selected_ids = {element_id(2)};
  make_busy(state);
  set_selection_opacity(state, 0.5f);
  EXPECT_EQ(state.deck.slides[0].elements[1], before);
}

TEST(OpacitySetter, template_element_gets_an_override) {
  EditorState state = open_editor(testing::deck_with_cover(), {});
  const core::ElementId title = keyed(state.deck.slides[0], "title")->id;
  state.selected_ids = {title};
  set_selection_opacity(state, 0.5f);
  EXPECT_EQ(history_depth(state), 1u);
  EXPECT_EQ(binding_of(state).overrides,
            (std::vector<core::Override>{core::PropOverride{"title", "opacity", json::Value(0.5)}}));
  EXPECT_EQ(keyed(state.deck.slides[0], "title")->id, title);
  EXPECT_EQ(keyed(state.deck.slides[0], "title")->opacity, 0.5f);
}

TEST(TableTextColors, uncovered_cells_and_header_only_when_changed) {
  EditorState state = testing::table_editor(testing::table_of({{"+", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}));
  // Widened over the merge to rows 0-1, columns 0-2.
  state.table_cell_selection = TableCellSelection{element_id(7), {0, 0}, {0, 2}};
  set_table_cells_text_color(state, red);
  EXPECT_EQ(history_depth(state), 1u);
  const auto& rows = testing::table_in(state).rows;
  const std::vector<std::vector<bool>> coloured = {{true, false, true}, {false, false, true}, {false, false, false}};
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(rows[r][c].text_color.has_value(), coloured[r][c]) << r << "," << c;
    }
  }
  set_table_cells_text_color(state, red);
  EXPECT_EQ(history_depth(state), 1u) << "unchanged range";
  set_table_cells_text_color(state, std::nullopt);
  EXPECT_FALSE(testing::table_in(state).rows[0][0].text_color.has_value());

  set_table_header_text_color(state, red);
  EXPECT_EQ(testing::table_in(state).header_text_color, red);
  const auto depth = history_depth(state);
  set_table_header_text_color(state, red);
  EXPECT_EQ(history_depth(state), depth) << "equal header colour";

  state.table_cell_selection.reset();
  set_table_cells_text_color(state, core::Color{0, 0, 255, 255});
  state.selected_ids = {element_id(8)};
  set_table_header_text_color(state, std::nullopt);
  EXPECT_EQ(history_depth(state), depth) << "no cell range, not a table";
}

TEST(NotesAndThemeSetters, only_different_values) {
  EditorState state = open_editor(testing::deck_of({testing::free_slide(1)}), {});
  ASSERT_FALSE(state.deck.slides[0].notes.has_value());
  struct Case {
    std::optional<std::string> before, after;
    bool committed;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false},
      {std::nullopt, "", true},
      {"", "", false},
      {"", std::nullopt, true},
      {"a", "b", true},
  };
  for (const Case& c : cases) {
    // The shared document keeps no empty notes: the value before is set on the deck shown.
    state.deck.slides[0].notes = c.before;
    const auto generation = state.deck_generation;
    set_slide_notes(state, c.after);
    EXPECT_EQ(state.deck_generation != generation, c.committed)
        << c.before.value_or("(none)") << " to " << c.after.value_or("(none)");
  }
  EXPECT_EQ(state.deck.slides[0].notes, "b");
  EXPECT_EQ(history_depth(state), 1u);

  core::Theme theme = state.deck.theme;
  set_deck_theme(state, theme);
  EXPECT_EQ(history_depth(state), 1u);
  theme.colors.accent = red;
  set_deck_theme(state, theme);
  EXPECT_EQ(state.deck.theme, theme);
  EXPECT_EQ(history_depth(state), 2u);

  make_busy(state);
  set_slide_notes(state, "Busy");
  set_deck_theme(state, core::Theme{});
  EXPECT_EQ(history_depth(state), 2u);
}

TEST(RevertToTemplate, one_step_for_every_overridden_element) {
  core::Deck deck = testing::deck_with_cover();
  deck.slides[0] =
      testing::cover_slide(deck, 1,
                           {core::PropOverride{"title", "opacity", json::Value(0.5)}, core::DeleteOverride{"ghost"},
                            core::PropOverride{"subtitle", "content", json::Value("Changed")}});
  EditorState state = open_editor(deck, {});
  const core::ElementId title = keyed(state.deck.slides[0], "title")->id;
  const core::ElementId subtitle = keyed(state.deck.slides[0], "subtitle")->id;
  EXPECT_TRUE(element_has_template_overrides(state, title));
  EXPECT_FALSE(element_has_template_overrides(state, element_id(90)));

  state.selected_ids = {subtitle, element_id(90), title};
  revert_selection_to_template(state);
  EXPECT_EQ(history_depth(state), 1u);
  EXPECT_EQ(binding_of(state).overrides, (std::vector<core::Override>{core::DeleteOverride{"ghost"}}));
  EXPECT_EQ(keyed(state.deck.slides[0], "subtitle")->kind.as<core::TextElement>()->content, "World");
  undo(state);
  EXPECT_EQ(binding_of(state).overrides.size(), 3u);

  // A free element and a template element without overrides.
  EditorState plain = open_editor(testing::deck_with_cover(), {});
  plain.selected_ids = {element_id(90), keyed(plain.deck.slides[0], "title")->id};
  revert_selection_to_template(plain);
  EXPECT_EQ(history_depth(plain), 0u);
}

}  // namespace
}  // namespace lumivale::editor
