#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/pointer/pointer.hpp"
#include "lumivale/editor/text_edit/session.hpp"
#include "pointer_support.hpp"

namespace lumivale::editor {
namespace {

using testing::canvases;
using testing::element_id;

constexpr std::size_t idle = 0, move = 1, resize = 2, rotate = 3, line_end = 4, group_resize = 5, area = 6, column = 7;

std::vector<core::ElementId> ids(std::initializer_list<std::uint64_t> ns) {
  std::vector<core::ElementId> out;
  for (auto n : ns) out.push_back(element_id(n));
  return out;
}

HandleKind handle_of(const PointerInteraction& interaction) {
  if (const auto* r = std::get_if<pointer::Resize>(&interaction)) return r->handle;
  if (const auto* l = std::get_if<pointer::LineEndpoint>(&interaction)) return l->handle;
  if (const auto* g = std::get_if<pointer::GroupResize>(&interaction)) return g->handle;
  if (const auto* c = std::get_if<pointer::ColumnResize>(&interaction)) return HandleKind(c->boundary);
  return HandleKind::none;
}

TEST(PointerPress, selection_table) {
  struct Case {
    std::string name;
    std::vector<core::ElementId> before;
    Point at;
    bool shift;
    std::vector<core::ElementId> after;
    std::size_t interaction;
    bool deferred;
  };
  const Case cases[] = {
      {"an element alone", ids({2}), {200, 150}, false, ids({1}), move, false},
      {"empty canvas clears", ids({1, 2}), {1500, 900}, false, {}, area, false},
      {"empty canvas with Shift keeps", ids({1}), {1500, 900}, true, ids({1}), area, false},
      {"Shift appends", ids({1}), {500, 150}, true, ids({1, 2}), idle, false},
      {"Shift removes", ids({1, 2}), {200, 150}, true, ids({2}), idle, false},
      {"locked elements are never hit", {}, {500, 150}, false, ids({2}), move, false},
      {"a group member selects the group in slide order", ids({1}), {350, 450}, false, ids({4, 5}), move, true},
      {"a member of a multi-selection keeps it", ids({2, 1}), {200, 150}, false, ids({2, 1}), move, true},
      {"the single selected table defers", ids({7}), {850, 550}, false, ids({7}), move, true},
  };
  for (const auto& canvas : canvases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(canvas.name() + ": " + c.name);
      EditorState state = open_editor(testing::press_deck(), {});
      state.selected_ids = c.before;
      state.slide_focus = true;
      canvas.down(state, c.at, c.shift);
      EXPECT_EQ(state.selected_ids, c.after);
      EXPECT_FALSE(state.slide_focus);
      ASSERT_EQ(state.pointer_interaction.index(), c.interaction);
      // Only a gesture that can change the deck opens a batch.
      EXPECT_EQ(state.pending_batch.has_value(), c.interaction != idle && c.interaction != area);
      if (const auto* m = std::get_if<pointer::Move>(&state.pointer_interaction)) {
        EXPECT_EQ(m->deferred, c.deferred);
        const core::Transform& t = testing::find(state.deck.slides[0], m->element)->transform;
        EXPECT_NEAR(m->offset.x, t.x - c.at.x, 1e-9);
        EXPECT_NEAR(m->offset.y, t.y - c.at.y, 1e-9);
      }
      if (const auto* a = std::get_if<pointer::AreaSelect>(&state.pointer_interaction)) {
        EXPECT_EQ(a->additive, c.shift);
        EXPECT_EQ(a->press_selection, c.after);
        EXPECT_FALSE(a->started);
      }
    }
  }
}

TEST(PointerPress, shift_on_the_selected_table_extends_the_cells) {
  struct Case {
    std::string name;
    std::optional<TableCellSelection> before;
    Point at;
    std::optional<TableCellSelection> after;
  };
  const TableCellSelection range{element_id(7), {0, 1}, {0, 1}};
  const Case cases[] = {
      {"from the anchor", range, {1050, 550}, TableCellSelection{element_id(7), {0, 1}, {1, 2}}},
      {"from the pressed cell without a range",
       std::nullopt,
       {850, 550},
       TableCellSelection{element_id(7), {1, 0}, {1, 0}}},
      {"a range that no longer fits counts as none",
       TableCellSelection{element_id(7), {0, 0}, {9, 0}},
       {850, 450},
       TableCellSelection{element_id(7), {0, 0}, {0, 0}}},
  };
  for (const auto& canvas : canvases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(canvas.name() + ": " + c.name);
      EditorState state = open_editor(testing::press_deck(), {});
      state.selected_ids = ids({7});
      state.table_cell_selection = c.before;
      canvas.down(state, c.at, true);
      EXPECT_EQ(state.table_cell_selection, c.after);
      EXPECT_EQ(state.selected_ids, ids({7}));
      EXPECT_EQ(state.pointer_interaction.index(), idle);
      EXPECT_FALSE(state.pending_batch);
    }
  }
}

TEST(PointerPress, handles_table) {
  struct Case {
    std::string name;
    std::vector<core::ElementId> selected;
    Point anchor;
    Point nudge;  // view units × ui_scale
    std::size_t interaction;
    HandleKind handle;
  };
  const Case cases[] = {
      {"a corner", ids({1}), {100, 100}, {-0.5, -0.5}, resize, HandleKind::top_left},
      {"the rotation handle", ids({1}), {200, 100}, {0, -14.5}, rotate, HandleKind::none},
      {"the top edge band", ids({1}), {200, 100}, {0, -3}, resize, HandleKind::top},
      {"beyond the band", ids({1}), {200, 100}, {0, -7}, area, HandleKind::none},
      {"the body", ids({1}), {200, 150}, {}, move, HandleKind::none},
      {"a line end wins over the body", ids({6}), {100, 704}, {}, line_end, HandleKind::line_start},
      {"the other line end", ids({6}), {300, 704}, {1, 0}, line_end, HandleKind::line_end},
      {"a line has no edge bands", ids({6}), {200, 700}, {}, move, HandleKind::none},
      {"a column boundary", ids({7}), {900, 500}, {2, 0}, column, HandleKind(1)},
      {"below the table still grabs the boundary", ids({7}), {1000, 600}, {0, 5.5}, column, HandleKind(2)},
      {"a small frame's edge handle", ids({8}), {1004, 100}, {}, resize, HandleKind::top},
      {"a small frame has no edge bands", ids({8}), {1000, 130}, {}, move, HandleKind::none},
      {"the selection box corner", ids({1, 2}), {100, 100}, {-0.5, -0.5}, group_resize, HandleKind::top_left},
      {"the selection box edge", ids({2, 1}), {600, 150}, {2, 0}, group_resize, HandleKind::right},
      {"no rotation for two elements", ids({1, 2}), {350, 100}, {0, -14.5}, area, HandleKind::none},
  };
  for (const auto& canvas : canvases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(canvas.name() + ": " + c.name);
      EditorState state = open_editor(testing::press_deck(), {});
      state.selected_ids = c.selected;
      canvas.down(state, c.anchor, false, c.nudge.x, c.nudge.y);
      ASSERT_EQ(state.pointer_interaction.index(), c.interaction);
      EXPECT_EQ(handle_of(state.pointer_interaction), c.handle);
      EXPECT_EQ(canvas.hover(state, c.anchor, c.nudge.x, c.nudge.y).kind,
                c.interaction == resize || c.interaction == rotate || c.interaction == line_end ||
                        c.interaction == group_resize
                    ? (c.interaction == rotate ? HandleKind::rotate : c.handle)
                    : HandleKind::none);
    }
  }
}

TEST(PointerPress, rotation_handle_needs_24_ui_units) {
  for (const auto& canvas : canvases) {
    SCOPED_TRACE(canvas.name());
    EditorState state = open_editor(testing::press_deck(), {});
    state.selected_ids = ids({9});  // 40 units tall
    const bool offered = 40 * canvas.view.scale >= 24 * canvas.ui_scale;
    canvas.down(state, {1350, 100}, false, 0, -14.5);
    EXPECT_EQ(state.pointer_interaction.index(), offered ? rotate : area);
  }
}

TEST(PointerPress, group_resize_records_the_press) {
  EditorState state = open_editor(testing::press_deck(), {});
  state.selected_ids = ids({2, 1, 77});
  testing::canvases[0].down(state, {100, 100});
  const auto* group = std::get_if<pointer::GroupResize>(&state.pointer_interaction);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->box, (Rect{100, 100, 500, 100}));
  EXPECT_EQ(group->grab, (Point{0, 0}));
  ASSERT_EQ(group->press_frames.size(), 2u);  // selection order, the missing id skipped
  EXPECT_EQ(group->press_frames[0].element, element_id(2));
  EXPECT_EQ(group->press_frames[1].frame, (core::Transform{100, 100, 200, 100, 0}));
}

TEST(PointerHover, reports_the_rotation_of_the_single_element) {
  core::Deck deck = testing::press_deck();
  deck.slides[0].elements[0].transform.rotation = 90;  // 1: centre (200, 150), now 100 wide and 200 tall
  EditorState state = open_editor(deck, {});
  const auto& canvas = testing::canvases[0];
  EXPECT_EQ(canvas.hover(state, {200, 150}), HoverHit{});  // nothing selected
  state.selected_ids = ids({1});
  EXPECT_EQ(canvas.hover(state, {250, 50}, 0.5, -0.5), (HoverHit{HandleKind::top_left, 90}));
  EXPECT_EQ(canvas.hover(state, {200, 150}), HoverHit{});
  state.selected_ids = ids({1, 2});
  EXPECT_EQ(canvas.hover(state, {600, 250}, 0.5, 0.5), (HoverHit{HandleKind::bottom_right, 0}));
  state.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
  EXPECT_EQ(canvas.hover(state, {600, 250}, 0.5, 0.5), HoverHit{});
}

TEST(PointerPress, does_nothing_while_busy_or_without_a_slide) {
  const auto& canvas = testing::canvases[2];
  EditorState editing = open_editor(testing::press_deck(), {});
  editing.text_edit = TextEditSession{.target_id = element_id(1), .editor = TextEditor(20.0f)};
  editing.slide_focus = true;
  canvas.down(editing, {200, 150});
  EXPECT_FALSE(editing.slide_focus);
  EXPECT_TRUE(editing.selected_ids.empty());
  EXPECT_EQ(editing.pointer_interaction.index(), idle);

  EditorState empty = open_editor(testing::deck_of({}), {});
  empty.selected_ids = ids({1});
  const std::string before = testing::compact(empty.deck);
  canvas.down(empty, {200, 150});
  canvas.drag(empty, {300, 250});
  pointer_up(empty);
  EXPECT_EQ(canvas.hover(empty, {200, 150}), HoverHit{});
  EXPECT_EQ(empty.selected_ids, ids({1}));
  EXPECT_EQ(empty.pointer_interaction.index(), idle);
  EXPECT_FALSE(empty.pending_batch);
  EXPECT_EQ(testing::compact(empty.deck), before);
  EXPECT_EQ(element_frames(empty, empty.selected_ids).size(), 0u);
  EXPECT_TRUE(selected_ids_on_slide(empty).empty());

  // A view that maps nothing is no press.
  EditorState flat = open_editor(testing::press_deck(), {});
  pointer_down(flat, 200, 150, {0, 0, 0}, 1, false);
  pointer_down(flat, NAN, 150, {0, 0, 1}, 1, false);
  EXPECT_EQ(flat.pointer_interaction.index(), idle);
  EXPECT_TRUE(flat.selected_ids.empty());
}

TEST(PointerRelease, every_interaction_ends_on_a_deck_without_slides) {
  const PointerInteraction interactions[] = {
      pointer::Move{.element = element_id(1)},
      pointer::Resize{.handle = HandleKind::top, .element = element_id(1)},
      pointer::Rotate{.element = element_id(1)},
      pointer::LineEndpoint{.element = element_id(1)},
      pointer::GroupResize{.handle = HandleKind::left, .box = {0, 0, 10, 10}, .press_frames = {{element_id(1), {}}}},
      pointer::AreaSelect{},
      pointer::ColumnResize{.boundary = 1, .element = element_id(1)},
  };
  for (const auto& interaction : interactions) {
    SCOPED_TRACE(interaction.index());
    EditorState state = open_editor(testing::deck_of({}), {});
    state.selected_ids = ids({1, 2});
    state.pointer_interaction = interaction;
    if (!std::holds_alternative<pointer::AreaSelect>(interaction)) open_command_batch(state);
    testing::canvases[3].drag(state, {10, 10}, true, true);
    pointer_up(state);
    EXPECT_EQ(state.pointer_interaction.index(), idle);
    EXPECT_FALSE(state.pending_batch);
    EXPECT_TRUE(state.deck.slides.empty());
  }
}

TEST(PointerSelection, helpers) {
  const core::Deck deck = testing::press_deck();
  const auto& elements = deck.slides[0].elements;
  EXPECT_EQ(group_member_ids(elements, testing::group_g), ids({4, 5}));
  EXPECT_TRUE(group_member_ids(elements, core::Ulid{1, 2}).empty());
  const std::vector<core::ElementId> picked = ids({5, 1, 4});
  EXPECT_EQ(element_group_ids(elements, picked), (std::vector<core::Ulid>{testing::group_g, testing::group_g}));
  EditorState state = open_editor(deck, {});
  state.selected_ids = ids({5, 77, 1});
  EXPECT_EQ(selected_ids_on_slide(state), ids({5, 1}));
}

}  // namespace
}  // namespace lumivale::editor
