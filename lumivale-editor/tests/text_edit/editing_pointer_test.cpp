// Pointer presses and drags while a text is open: presses inside the text move
// the caret, presses outside close the session.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "../session/editor_support.hpp"
#include "editing_support.hpp"
#include "lumivale/editor/text_edit/editing.hpp"
#include "lumivale/editor/text_edit/operations.hpp"
#include "text_edit_support.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::free_editor;
using testing::shown_text;
using testing::text_box;
using testing::text_context;
using testing::type_at_end;

// The canvas shows the slide at twice its size, shifted by (50, 20).
constexpr ViewTransform view{50.0, 20.0, 2.0};

// Where a point of the element's unrotated frame shows in the window.
Point window_point(const core::Transform& box, Point local) {
  const double a = box.rotation * core::radians_per_degree;
  const double dx = local.x - box.w / 2.0, dy = local.y - box.h / 2.0;
  const Point slide{box.x + box.w / 2.0 + dx * std::cos(a) - dy * std::sin(a),
                    box.y + box.h / 2.0 + dx * std::sin(a) + dy * std::cos(a)};
  return {view.offset_x + slide.x * view.scale, view.offset_y + slide.y * view.scale};
}

TEST(TextEditing, pointer_presses_inside_the_text_are_taken) {
  const core::Transform flat{100.0, 100.0, 400.0, 80.0, 0.0};
  const core::Transform turned{100.0, 100.0, 400.0, 80.0, 90.0};
  const core::Transform short_box{100.0, 100.0, 400.0, 10.0, 0.0};  // the text overflows it
  struct Case {
    const char* name;
    core::Transform box;
    Point local;
    bool extend;
    bool taken;
    std::optional<text::TextRange> selection;  // none: the session closed
  };
  const Case cases[] = {
      {"a press before the text", flat, {1.0, 10.0}, false, true, text::TextRange{0, 0}},
      {"a press right of the text", flat, {390.0, 10.0}, false, true, text::TextRange{5, 5}},
      {"a shift press extends from the anchor", flat, {390.0, 10.0}, true, true, text::TextRange{2, 5}},
      {"a press in the box below the text", flat, {390.0, 70.0}, false, true, text::TextRange{8, 8}},
      {"a press in a rotated box", turned, {1.0, 10.0}, false, true, text::TextRange{0, 0}},
      {"a press on a line overflowing the box", short_box, {390.0, 35.0}, false, true, text::TextRange{8, 8}},
      {"a press left of the box", flat, {-10.0, 10.0}, false, false, std::nullopt},
      {"a press below the overflowing text", short_box, {10.0, 400.0}, false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state =
        open_editor(testing::deck_of({testing::free_slide(1, {text_box(1, "Hello\nab", false, c.box)})}), {});
    ASSERT_TRUE(begin_text_edit(state, text_context(), element_id(1)));
    ASSERT_TRUE(text_edit_select_byte_range(*state.text_edit, text_context(), 2, 2));
    const auto depth = history_depth(state);

    EXPECT_EQ(text_edit_pointer_down(state, text_context(), window_point(c.box, c.local), view, c.extend), c.taken);
    EXPECT_EQ(state.text_selecting, c.taken);
    ASSERT_EQ(state.text_edit.has_value(), c.selection.has_value());
    if (c.selection) {
      EXPECT_EQ(state.text_edit->editor.selection_range(), *c.selection);
    }
    EXPECT_EQ(history_depth(state), depth);
  }
}

TEST(TextEditing, a_press_outside_commits_and_closes_the_session) {
  EditorState state = free_editor();
  ASSERT_TRUE(begin_text_edit(state, text_context(), element_id(1)));
  type_at_end(state, "!");
  const core::Transform box{100.0, 100.0, 400.0, 80.0, 0.0};
  EXPECT_FALSE(text_edit_pointer_down(state, text_context(), window_point(box, {10.0, 200.0}), view, false));
  EXPECT_FALSE(state.text_edit);
  EXPECT_EQ(shown_text(state.deck.slides[0], element_id(1)), "Hello!");
}

TEST(TextEditing, presses_are_refused_without_the_element_or_a_measurable_view) {
  const core::Transform box{100.0, 100.0, 400.0, 80.0, 0.0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(EditorState&)> setup;
    ViewTransform transform;
  };
  const Case cases[] = {
      {"another slide is current", [](EditorState& s) { s.current_slide = 1; }, view},
      {"a zero scale", [](EditorState&) {}, ViewTransform{0.0, 0.0, 0.0}},
      {"a NaN offset", [](EditorState&) {}, ViewTransform{nan, 0.0, 1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state =
        open_editor(testing::deck_of({testing::free_slide(1, {text_box(1, "Hello")}), testing::free_slide(2)}), {});
    ASSERT_TRUE(begin_text_edit(state, text_context(), element_id(1)));
    c.setup(state);
    EXPECT_FALSE(text_edit_pointer_down(state, text_context(), window_point(box, {1.0, 10.0}), c.transform, false));
    ASSERT_TRUE(state.text_edit);
    EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));
    EXPECT_FALSE(state.text_selecting);
  }
  EditorState idle = free_editor();
  EXPECT_FALSE(text_edit_pointer_down(idle, text_context(), window_point(box, {1.0, 10.0}), view, false));
}

TEST(TextEditing, drags_extend_only_after_a_taken_press) {
  const core::Transform box{100.0, 100.0, 400.0, 80.0, 0.0};
  EditorState state = free_editor();
  ASSERT_TRUE(begin_text_edit(state, text_context(), element_id(1)));
  text_edit_pointer_drag(state, text_context(), window_point(box, {1.0, 10.0}), view);
  EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));

  ASSERT_TRUE(text_edit_pointer_down(state, text_context(), window_point(box, {1.0, 10.0}), view, false));
  text_edit_pointer_drag(state, text_context(), window_point(box, {390.0, 10.0}), view);
  EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));
  state.text_selecting = false;  // released
  text_edit_pointer_drag(state, text_context(), window_point(box, {1.0, 10.0}), view);
  EXPECT_EQ(state.text_edit->editor.selection_range(), (text::TextRange{0, 5}));
}

}  // namespace
}  // namespace lumivale::editor
