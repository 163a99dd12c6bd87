#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "../text_edit/text_edit_support.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/pointer/pointer.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "lumivale/editor/text_edit/editing.hpp"
#include "pointer_support.hpp"

namespace lumivale::editor {
namespace {

using testing::canvases;
using testing::element_id;

const std::vector<core::Override>& overrides_of(const EditorState& state) {
  return state.deck.slides[0].template_binding->binding()->overrides;
}

TEST(PointerRelease, a_template_element_gets_one_transform_override) {
  for (const auto& canvas : {canvases[0], canvases[1]}) {
    SCOPED_TRACE(canvas.name());
    EditorState state = open_editor(testing::deck_with_cover(), {});
    testing::Updates updates(state);
    canvas.down(state, {600, 200});
    canvas.drag(state, {620, 210});
    canvas.drag(state, {650, 230});
    pointer_up(state);
    const core::Transform moved{150, 130, 1000, 200, 0};
    EXPECT_EQ(updates.count, 1);
    EXPECT_EQ(history_depth(state), 1u);
    const std::vector<core::Override> expected = {core::PropOverride{"title", "transform", json::to_value(moved)}};
    EXPECT_EQ(overrides_of(state), expected);
    EXPECT_EQ(testing::keyed(state.deck.slides[0], "title")->transform, moved);
    EXPECT_FALSE(state.pending_batch);

    // Dragged away and back: nothing.
    canvas.down(state, {600, 200});
    canvas.drag(state, {700, 300});
    canvas.drag(state, {600, 200});
    pointer_up(state);
    EXPECT_EQ(updates.count, 1);
    EXPECT_EQ(testing::keyed(state.deck.slides[0], "title")->transform, moved);

    undo(state);
    EXPECT_TRUE(overrides_of(state).empty());
  }
}

// A slide bound to a template holding one three-column table.
core::Deck deck_with_template_table() {
  auto parsed = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"grid","name":"Grid","size":{"w":1920,"h":1080},"slots":{},)"
      R"("elements":[{"key":"grid","transform":[800,400,300,200],"kind":{"type":"table",)"
      R"("columns":["a","b","c"],"rows":[["1","2","3"]],"layout":[)"
      R"({"weight":1,"align":"left"},{"weight":1,"align":"left"},{"weight":1,"align":"left"}]}}]})");
  EXPECT_TRUE(parsed);
  core::Deck deck = testing::deck_of({});
  core::template_store_insert(deck.templates, "standard", parsed ? *parsed : core::Template{});
  core::Slide slide = testing::free_slide(1);
  slide.template_binding = core::SlideTemplate(core::TemplateBinding{.pack = "standard", .id = "grid"});
  auto made = core::instantiate_template_without_hook(slide, *parsed, deck.theme);
  EXPECT_TRUE(made);
  if (made) deck.slides.push_back(std::move(*made));
  return deck;
}

TEST(PointerRelease, column_drags_table) {
  struct Case {
    std::string name;
    bool from_template;
    double to_x;
    int updates;
  };
  const Case cases[] = {
      {"a free table: the steps as one change", false, 930, 1},
      {"a free table dragged back", false, 900, 0},
      {"a template table: one columns override", true, 930, 1},
      {"a template table dragged back", true, 900, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state = open_editor(c.from_template ? deck_with_template_table() : testing::press_deck(), {});
    const core::ElementId table_id = c.from_template ? testing::keyed(state.deck.slides[0], "grid")->id : element_id(7);
    state.selected_ids = {table_id};
    testing::Updates updates(state);
    const auto& canvas = canvases[2];
    canvas.down(state, {900, 500});
    ASSERT_TRUE(std::holds_alternative<pointer::ColumnResize>(state.pointer_interaction));
    canvas.drag(state, {960, 500});
    canvas.drag(state, {c.to_x, 500});
    pointer_up(state);
    EXPECT_EQ(updates.count, c.updates);
    const auto* table = testing::find(state.deck.slides[0], table_id)->kind.as<core::TableElement>();
    const double moved = c.to_x == 900 ? 1.0 : 1.3;
    EXPECT_NEAR(table->columns[0].weight, moved, 1e-9);
    if (c.from_template && c.updates == 1) {
      ASSERT_EQ(overrides_of(state).size(), 1u);
      const auto& retouch = std::get<core::PropOverride>(overrides_of(state)[0]);
      EXPECT_EQ(retouch.prop, "columns");
      EXPECT_EQ(retouch.value, table_columns_to_json_value_or_null(table->columns));
    }
  }
}

TEST(PointerRelease, a_click_on_the_selected_table_selects_the_cell) {
  EditorState state = open_editor(testing::press_deck(), {});
  state.selected_ids = {element_id(7)};
  testing::Updates updates(state);
  canvases[0].down(state, {850, 550});
  canvases[0].drag(state, {850, 550}, false, false, 2, 0);
  pointer_up(state);
  EXPECT_EQ(state.selected_ids, std::vector{element_id(7)});
  EXPECT_EQ(state.table_cell_selection, (TableCellSelection{element_id(7), {1, 0}, {1, 0}}));
  EXPECT_EQ(updates.count, 0);

  // Beyond the tolerance the table moves instead.
  canvases[0].down(state, {850, 550});
  canvases[0].drag(state, {870, 560});
  pointer_up(state);
  EXPECT_EQ(testing::frame_of(state, 7), (core::Transform{820, 410, 300, 200, 0}));
  EXPECT_FALSE(state.table_cell_selection);
  EXPECT_EQ(updates.count, 1);
}

// The window layer offers a press to the open text first; one it declines closes the session and is the canvas's.
TEST(PointerRelease, a_press_outside_the_open_text_reaches_the_canvas) {
  core::Element text;
  text.id = element_id(1);
  text.transform = {100, 100, 400, 80, 0};
  text.kind = testing::text_element("Hello");
  EditorState state =
      open_editor(testing::deck_of({testing::free_slide(1, {text, testing::box(2, {700, 100, 200, 100})})}), {});
  ASSERT_TRUE(begin_text_edit(state, testing::text_context(), element_id(1)));
  const auto& canvas = canvases[0];
  canvas.down(state, {800, 150});  // ignored while the text is open
  EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
  EXPECT_EQ(state.pointer_interaction.index(), 0u);

  const Point at = canvas.at({800, 150});
  EXPECT_FALSE(text_edit_pointer_down(state, testing::text_context(), at, canvas.view, false));
  EXPECT_FALSE(state.text_edit);
  canvas.down(state, {800, 150});
  canvas.drag(state, {830, 200});
  pointer_up(state);
  EXPECT_EQ(state.selected_ids, std::vector{element_id(2)});
  EXPECT_EQ(testing::frame_of(state, 2), (core::Transform{730, 150, 200, 100, 0}));
}

}  // namespace
}  // namespace lumivale::editor
