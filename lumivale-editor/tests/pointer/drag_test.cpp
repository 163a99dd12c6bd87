#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "lumivale/editor/pointer/pointer.hpp"
#include "lumivale/editor/session/undo.hpp"
#include "pointer_support.hpp"

namespace lumivale::editor {
namespace {

using testing::box;
using testing::canvases;
using testing::element_id;

void expect_transform(const core::Transform& got, const core::Transform& want) {
  EXPECT_NEAR(got.x, want.x, 1e-6);
  EXPECT_NEAR(got.y, want.y, 1e-6);
  EXPECT_NEAR(got.w, want.w, 1e-6);
  EXPECT_NEAR(got.h, want.h, 1e-6);
  EXPECT_NEAR(got.rotation, want.rotation, 1e-6);
}

// A at (100, 100), B at (500, 100), both 200 × 100, alone on the slide.
core::Deck two_boxes() {
  return testing::deck_of({testing::free_slide(1, {box(1, {100, 100, 200, 100}), box(2, {500, 100, 200, 100})})});
}

TEST(PointerDrag, a_plain_element_is_one_change_and_one_undo_step) {
  for (const auto& canvas : canvases) {
    SCOPED_TRACE(canvas.name());
    EditorState state = open_editor(two_boxes(), {});
    testing::Updates updates(state);
    canvas.down(state, {200, 150});
    canvas.drag(state, {260, 300});
    canvas.drag(state, {337, 413});
    EXPECT_EQ(updates.count, 0);  // the steps change the deck in memory only
    EXPECT_EQ(state.pending_batch->size(), 2u);
    pointer_up(state);
    EXPECT_EQ(state.pointer_interaction.index(), 0u);
    EXPECT_TRUE(state.guides.empty());
    expect_transform(testing::frame_of(state, 1), {237, 363, 200, 100, 0});
    EXPECT_EQ(updates.count, 1);
    EXPECT_EQ(history_depth(state), 1u);
    undo(state);
    EXPECT_EQ(testing::frame_of(state, 1), (core::Transform{100, 100, 200, 100, 0}));
  }
}

TEST(PointerDrag, a_click_or_a_drag_back_writes_nothing) {
  for (const auto& canvas : canvases) {
    SCOPED_TRACE(canvas.name());
    EditorState state = open_editor(two_boxes(), {});
    testing::Updates updates(state);
    canvas.down(state, {200, 150});
    pointer_up(state);
    EXPECT_EQ(state.selected_ids, std::vector{element_id(1)});
    canvas.down(state, {200, 150});
    canvas.drag(state, {420, 330});
    canvas.drag(state, {200, 150});
    pointer_up(state);
    EXPECT_EQ(testing::frame_of(state, 1), (core::Transform{100, 100, 200, 100, 0}));
    EXPECT_EQ(updates.count, 0);
    EXPECT_EQ(history_depth(state), 0u);
    EXPECT_FALSE(state.pending_batch);

    // The same for two elements moved together.
    state.selected_ids = {element_id(1), element_id(2)};
    canvas.down(state, {200, 150});
    canvas.drag(state, {420, 330});
    canvas.drag(state, {200, 150});
    pointer_up(state);
    EXPECT_EQ(testing::frame_of(state, 2), (core::Transform{500, 100, 200, 100, 0}));
    EXPECT_EQ(updates.count, 0);
  }
}

TEST(PointerDrag, a_single_element_snaps_with_one_vertical_guide) {
  for (const auto& canvas : canvases) {
    SCOPED_TRACE(canvas.name());
    EditorState state = open_editor(two_boxes(), {});
    const double near = 5 * canvas.ui_scale / canvas.view.scale;  // within 8 view units × ui_scale
    canvas.down(state, {200, 150});
    canvas.drag(state, {600 + near, 450});
    expect_transform(testing::frame_of(state, 1), {500, 400, 200, 100, 0});
    ASSERT_EQ(state.guides.size(), 1u);
    EXPECT_EQ(state.guides[0], (SnapGuide{500, 100, 500, SnapGuide::Orientation::Vertical}));
    const double far = 9 * canvas.ui_scale / canvas.view.scale;
    canvas.drag(state, {600 + far, 450});
    expect_transform(testing::frame_of(state, 1), {500 + far, 400, 200, 100, 0});
    EXPECT_TRUE(state.guides.empty());
  }
}

TEST(PointerDrag, a_multi_selection_waits_for_the_tolerance_then_moves_together) {
  for (const auto& canvas : canvases) {
    SCOPED_TRACE(canvas.name());
    EditorState state = open_editor(two_boxes(), {});
    testing::Updates updates(state);
    state.selected_ids = {element_id(2), element_id(1)};
    canvas.down(state, {200, 150});
    canvas.drag(state, {200, 150}, false, false, 2.9, 0);
    EXPECT_EQ(testing::frame_of(state, 1).x, 100);
    EXPECT_TRUE(state.pending_batch->empty());
    // Beyond the tolerance, within snapping reach of the slide's left edge: no snapping.
    const double dx = -97 + 4 * canvas.ui_scale / canvas.view.scale;
    canvas.drag(state, {200 + dx, 150});
    expect_transform(testing::frame_of(state, 1), {100 + dx, 100, 200, 100, 0});
    expect_transform(testing::frame_of(state, 2), {500 + dx, 100, 200, 100, 0});
    EXPECT_TRUE(state.guides.empty());
    pointer_up(state);
    EXPECT_EQ(updates.count, 1);
    EXPECT_EQ(state.selected_ids, (std::vector{element_id(2), element_id(1)}));

    // A click on one member of ungrouped elements leaves it alone selected.
    canvas.down(state, {600 + dx, 150});
    pointer_up(state);
    EXPECT_EQ(state.selected_ids, std::vector{element_id(2)});
    EXPECT_EQ(updates.count, 1);
  }
}

TEST(PointerDrag, a_click_on_a_group_member_keeps_the_group) {
  EditorState state = open_editor(testing::press_deck(), {});
  const auto& canvas = canvases[3];
  canvas.down(state, {150, 450});
  pointer_up(state);
  EXPECT_EQ(state.selected_ids, (std::vector{element_id(4), element_id(5)}));
}

TEST(PointerDrag, resize_and_rotate_table) {
  struct Case {
    std::string name;
    Point press;
    Point nudge;
    Point to;
    bool shift;
    core::Transform expected;
  };
  const Case cases[] = {
      {"a corner past the opposite one keeps 8 × 8", {300, 200}, {}, {0, 0}, false, {100, 100, 8, 8, 0}},
      {"Shift keeps the aspect by the larger factor", {300, 200}, {}, {400, 220}, true, {100, 100, 300, 150, 0}},
      {"an edge", {200, 200}, {0, 2}, {260, 260}, false, {100, 100, 200, 160, 0}},
      {"a rotation", {200, 100}, {0, -14.5}, {300, 150}, false, {100, 100, 200, 100, 90}},
      {"Shift snaps to 15 degrees", {200, 100}, {0, -14.5}, {300, 181}, true, {100, 100, 200, 100, 105}},
      {"360 becomes 0", {200, 100}, {0, -14.5}, {199, 0}, true, {100, 100, 200, 100, 0}},
  };
  for (const auto& canvas : canvases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(canvas.name() + ": " + c.name);
      EditorState state = open_editor(two_boxes(), {});
      state.selected_ids = {element_id(1)};
      canvas.down(state, c.press, false, c.nudge.x, c.nudge.y);
      ASSERT_NE(state.pointer_interaction.index(), 1u);
      // A resize keeps the grabbed point under the pointer: the pointer moves with its nudge.
      const Point nudge = std::holds_alternative<pointer::Resize>(state.pointer_interaction) ? c.nudge : Point{};
      canvas.drag(state, c.to, c.shift, false, nudge.x, nudge.y);
      expect_transform(testing::frame_of(state, 1), c.expected);
    }
  }
}

TEST(PointerDrag, line_ends_table) {
  struct Case {
    std::string name;
    Point to;
    bool shift, alt;
    core::Transform expected;
  };
  const double diagonal = std::hypot(200.0, 200.0);
  const double snapped = std::hypot(280.0, 88.0);
  const Case cases[] = {
      {"the end follows", {300, 902}, false, false, {200 - diagonal / 2, 798, diagonal, 8, 45}},
      {"Shift steps by 45 degrees", {380, 790}, true, false, {100, 698, snapped, 8, 0}},
      {"Alt moves both ends about the middle", {320, 702}, false, true, {80, 698, 240, 8, 0}},
      {"zero length", {100, 702}, false, false, {100, 698, 0, 8, 0}},
  };
  for (const auto& canvas : canvases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(canvas.name() + ": " + c.name);
      EditorState state =
          open_editor(testing::deck_of({testing::free_slide(1, {testing::line(6, {100, 700, 200, 4})})}), {});
      state.selected_ids = {element_id(6)};
      canvas.down(state, {300, 702});
      ASSERT_EQ(state.pointer_interaction.index(), 4u);
      canvas.drag(state, c.to, c.shift, c.alt);
      expect_transform(testing::frame_of(state, 6), c.expected);
    }
  }
}

TEST(PointerDrag, columns_keep_24_units) {
  struct Case {
    std::string name;
    double to_x;
    std::vector<double> weights;
  };
  const Case cases[] = {
      {"a boundary moves", 930, {1.3, 0.7, 1}},
      {"at most to 24 units of the neighbour", 1090, {1.76, 0.24, 1}},
      {"at least 24 units", 700, {0.24, 1.76, 1}},
  };
  for (const auto& canvas : canvases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(canvas.name() + ": " + c.name);
      EditorState state = open_editor(testing::press_deck(), {});
      state.selected_ids = {element_id(7)};
      canvas.down(state, {900, 500});
      canvas.drag(state, {c.to_x, 480});
      const auto* table = testing::find(state.deck.slides[0], element_id(7))->kind.as<core::TableElement>();
      ASSERT_EQ(table->columns.size(), 3u);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(table->columns[i].weight, c.weights[i], 1e-9);
    }
  }
  // A pair narrower than 48 units keeps half each at least.
  core::Deck deck = testing::press_deck();
  deck.slides[0].elements[6].transform.w = 60;  // columns of 20 units
  EditorState state = open_editor(deck, {});
  state.selected_ids = {element_id(7)};
  canvases[0].down(state, {820, 500});
  canvases[0].drag(state, {700, 500});
  const auto* table = testing::find(state.deck.slides[0], element_id(7))->kind.as<core::TableElement>();
  EXPECT_NEAR(table->columns[0].weight, 1.0, 1e-9);
  EXPECT_NEAR(table->columns[1].weight, 1.0, 1e-9);
}

TEST(PointerDrag, area_selection_table) {
  struct Case {
    std::string name;
    std::vector<core::ElementId> before;
    bool shift;
    Point from, to;
    std::vector<core::ElementId> after;
  };
  const Case cases[] = {
      {"touching counts", {}, false, {50, 50}, {100, 100}, {element_id(1)}},
      {"a group member brings its group, locked or not",
       {},
       false,
       {150, 390},
       {160, 410},
       {element_id(4), element_id(5)}},
      {"locked elements are not taken", {}, false, {450, 50}, {460, 110}, {element_id(2)}},
      {"Shift only adds", {element_id(9), element_id(1)}, true, {50, 50}, {120, 120}, {element_id(9), element_id(1)}},
      {"Shift adds in slide order",
       {element_id(9)},
       true,
       {50, 50},
       {450, 450},
       {element_id(9), element_id(1), element_id(2), element_id(4), element_id(5)}},
  };
  for (const auto& canvas : canvases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(canvas.name() + ": " + c.name);
      core::Deck deck = testing::press_deck();
      deck.slides[0].elements[4].locked = true;  // 5, grouped with 4
      EditorState state = open_editor(deck, {});
      state.selected_ids = c.before;
      canvas.down(state, c.from, c.shift);
      canvas.drag(state, c.from, c.shift, false, 2.9, 0);  // within the tolerance: not started
      EXPECT_FALSE(std::get<pointer::AreaSelect>(state.pointer_interaction).started);
      canvas.drag(state, c.to, c.shift);
      EXPECT_EQ(state.selected_ids, c.after);
      EXPECT_EQ(std::get<pointer::AreaSelect>(state.pointer_interaction).current_point.x, c.to.x);
      pointer_up(state);
      EXPECT_EQ(state.selected_ids, c.after);
      EXPECT_FALSE(state.pending_batch);
    }
  }
}

}  // namespace
}  // namespace lumivale::editor
